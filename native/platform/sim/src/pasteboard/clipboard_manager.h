// The clipboard manager of the simulated desktop: it keeps what the user copies, as Maccy,
// Alfred's or Raycast's clipboard history do, and passes by what a writer marks as not for keeping.
#pragma once

#include <vector>

#include "platform/pasteboard.h"

namespace sim {

// Whether a manager that honours nspasteboard.org's conventions passes these contents by: any of
// their items carries the transient, concealed or auto-generated type. Empty contents (a
// clearing) hold nothing to keep.
bool ClipboardManagerSkips(const platform::pasteboard::Contents& contents);

// The manager's look at one change of the pasteboard: contents it does not skip join the end of
// the history. Contents it kept before move to the end instead, so that a copy made again (or a
// pasteboard put back as it was) is one entry, as its menu shows it once, most recent first.
void ClipboardManagerSees(const platform::pasteboard::Contents& contents,
                          std::vector<platform::pasteboard::Contents>* history);

}  // namespace sim
