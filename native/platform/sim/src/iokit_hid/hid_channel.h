// The descriptor channel through which a test drives the HID world of a child process such as
// pelloran, without arguments or environment. The parent passes a socket as descriptor 3 and
// writes text lines on it:
//
//   hidsim 1                                  first line, or the descriptor is not a channel
//   device NAME PAGE:USAGE [PAGE:USAGE...]   a device and its top-level usages
//   seize NAME                                another program holds the device exclusively
//   open RESULT                               what IOHIDManagerOpen gives (default 0)
//   create null                               IOHIDManagerCreate gives null
//   secure PID | secure off                   which process holds secure event input, if any
//   start                                     end of the settings
//
// then, once a manager has been opened (also when only a seized device refused it), any number of
//
//   value NAME PAGE:USAGE INTEGER [RESULT]   an input value from an element of a device
//   device NAME PAGE:USAGE [PAGE:USAGE...]   a device plugged in later
//   seize NAME                                a device seized from now on
//   remove NAME                               the device is unplugged
//   secure PID | secure off                   secure event input changes hands, or ends
//   report                                    ask for a report
//
// A seized device's open fails with kIOReturnExclusiveAccess and its values reach nobody; a
// removal reaches the manager's removal callback after the values sent before it (see
// sim/hid_control.h). While a process other than this one holds secure event input, keyboards'
// values reach nobody, and each change of holder reaches the console-security interest
// notifications (sim/secure_input.h). A line that names no device counts as one that did not parse.
// Numbers are decimal, or hexadecimal after 0x; RESULT and INTEGER may be negative. A report
// comes back on the same socket once every value sent before it has been handled, in one write:
//
//   delivered N        values that have reached a callback so far
//   fault TEXT         each fault of the ownership accounting, and each line that did not parse
//   live DESCRIPTION   each object still alive
//   call CALL          each platform call traced so far, in order
//   end
//
// Without a channel the world has no devices, and creating and opening succeed.
#pragma once

namespace sim {

// Reads the settings, once per process, unless the in-process control API got there first.
// Runs on the thread that first creates a manager.
void ReadHidChannelHeader();

// Starts the thread that reads the values that follow, once per process.
void StartHidChannelStream();

}  // namespace sim
