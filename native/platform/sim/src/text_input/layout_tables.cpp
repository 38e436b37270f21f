#include "text_input/layout_tables.h"

#include <iterator>

namespace sim {
namespace {

// Virtual key codes (HIToolbox's Events.h, kVK_ANSI_A and on).
// clang-format off
enum : uint16_t {
  kA = 0x00, kS = 0x01, kD = 0x02, kF = 0x03, kH = 0x04, kG = 0x05, kZ = 0x06, kX = 0x07,
  kC = 0x08, kV = 0x09, kSection = 0x0A, kB = 0x0B, kQ = 0x0C, kW = 0x0D, kE = 0x0E, kR = 0x0F,
  kY = 0x10, kT = 0x11, k1 = 0x12, k2 = 0x13, k3 = 0x14, k4 = 0x15, k6 = 0x16, k5 = 0x17,
  kEqual = 0x18, k9 = 0x19, k7 = 0x1A, kMinus = 0x1B, k8 = 0x1C, k0 = 0x1D, kRightBracket = 0x1E,
  kO = 0x1F, kU = 0x20, kLeftBracket = 0x21, kI = 0x22, kP = 0x23, kL = 0x25, kJ = 0x26,
  kQuote = 0x27, kK = 0x28, kSemicolon = 0x29, kBackslash = 0x2A, kComma = 0x2B, kSlash = 0x2C,
  kN = 0x2D, kM = 0x2E, kPeriod = 0x2F, kSpace = 0x31, kGrave = 0x32,
};

// The dead-key bits of LayoutKey::dead.
constexpr uint8_t kDeadOption = 4;

const LayoutKey kUs[] = {
  {kA, {u"a", u"A", u"å", u"Å"}, 0}, {kB, {u"b", u"B", u"∫", u"ı"}, 0},
  {kC, {u"c", u"C", u"ç", u"Ç"}, 0}, {kD, {u"d", u"D", u"∂", u"Î"}, 0},
  {kE, {u"e", u"E", u"´", u"´"}, kDeadOption}, {kF, {u"f", u"F", u"ƒ", u"Ï"}, 0},
  {kG, {u"g", u"G", u"©", u"˝"}, 0}, {kH, {u"h", u"H", u"˙", u"Ó"}, 0},
  {kI, {u"i", u"I", u"ˆ", u"ˆ"}, kDeadOption}, {kJ, {u"j", u"J", u"∆", u"Ô"}, 0},
  {kK, {u"k", u"K", u"˚", u""}, 0}, {kL, {u"l", u"L", u"¬", u"Ò"}, 0},
  {kM, {u"m", u"M", u"µ", u"Â"}, 0}, {kN, {u"n", u"N", u"˜", u"˜"}, kDeadOption},
  {kO, {u"o", u"O", u"ø", u"Ø"}, 0}, {kP, {u"p", u"P", u"π", u"∏"}, 0},
  {kQ, {u"q", u"Q", u"œ", u"Œ"}, 0}, {kR, {u"r", u"R", u"®", u"‰"}, 0},
  {kS, {u"s", u"S", u"ß", u"Í"}, 0}, {kT, {u"t", u"T", u"†", u"ˇ"}, 0},
  {kU, {u"u", u"U", u"¨", u"¨"}, kDeadOption}, {kV, {u"v", u"V", u"√", u"◊"}, 0},
  {kW, {u"w", u"W", u"∑", u"„"}, 0}, {kX, {u"x", u"X", u"≈", u"˛"}, 0},
  {kY, {u"y", u"Y", u"¥", u"Á"}, 0}, {kZ, {u"z", u"Z", u"Ω", u"¸"}, 0},
  {k1, {u"1", u"!", u"¡", u"⁄"}, 0}, {k2, {u"2", u"@", u"™", u"€"}, 0},
  {k3, {u"3", u"#", u"£", u"‹"}, 0}, {k4, {u"4", u"$", u"¢", u"›"}, 0},
  {k5, {u"5", u"%", u"∞", u"ﬁ"}, 0}, {k6, {u"6", u"^", u"§", u"ﬂ"}, 0},
  {k7, {u"7", u"&", u"¶", u"‡"}, 0}, {k8, {u"8", u"*", u"•", u"°"}, 0},
  {k9, {u"9", u"(", u"ª", u"·"}, 0}, {k0, {u"0", u")", u"º", u"‚"}, 0},
  {kSpace, {u" ", u" ", u" ", u" "}, 0}, {kMinus, {u"-", u"_", u"–", u"—"}, 0},
  {kEqual, {u"=", u"+", u"≠", u"±"}, 0}, {kLeftBracket, {u"[", u"{", u"“", u"”"}, 0},
  {kRightBracket, {u"]", u"}", u"‘", u"’"}, 0}, {kBackslash, {u"\\", u"|", u"«", u"»"}, 0},
  {kSemicolon, {u";", u":", u"…", u"Ú"}, 0}, {kQuote, {u"'", u"\"", u"æ", u"Æ"}, 0},
  {kGrave, {u"`", u"~", u"`", u"`"}, kDeadOption}, {kComma, {u",", u"<", u"≤", u"¯"}, 0},
  {kPeriod, {u".", u">", u"≥", u"˘"}, 0}, {kSlash, {u"/", u"?", u"÷", u"¿"}, 0},
  {kSection, {u"§", u"±", u"§", u"±"}, 0},
};

const LayoutKey kDvorak[] = {
  {kA, {u"a", u"A", u"å", u"Å"}, 0}, {kB, {u"x", u"X", u"≈", u"˛"}, 0},
  {kC, {u"j", u"J", u"∆", u"Ô"}, 0}, {kD, {u"e", u"E", u"´", u"´"}, kDeadOption},
  {kE, {u".", u">", u"≥", u"˘"}, 0}, {kF, {u"u", u"U", u"¨", u"¨"}, kDeadOption},
  {kG, {u"i", u"I", u"ˆ", u"ˆ"}, kDeadOption}, {kH, {u"d", u"D", u"∂", u"Î"}, 0},
  {kI, {u"c", u"C", u"ç", u"Ç"}, 0}, {kJ, {u"h", u"H", u"˙", u"Ó"}, 0},
  {kK, {u"t", u"T", u"†", u"ˇ"}, 0}, {kL, {u"n", u"N", u"˜", u"˜"}, kDeadOption},
  {kM, {u"m", u"M", u"µ", u"Â"}, 0}, {kN, {u"b", u"B", u"∫", u"ı"}, 0},
  {kO, {u"r", u"R", u"®", u"‰"}, 0}, {kP, {u"l", u"L", u"¬", u"Ò"}, 0},
  {kQ, {u"'", u"\"", u"æ", u"Æ"}, 0}, {kR, {u"p", u"P", u"π", u"∏"}, 0},
  {kS, {u"o", u"O", u"ø", u"Ø"}, 0}, {kT, {u"y", u"Y", u"¥", u"Á"}, 0},
  {kU, {u"g", u"G", u"©", u"˝"}, 0}, {kV, {u"k", u"K", u"˚", u""}, 0},
  {kW, {u",", u"<", u"≤", u"¯"}, 0}, {kX, {u"q", u"Q", u"œ", u"Œ"}, 0},
  {kY, {u"f", u"F", u"ƒ", u"Ï"}, 0}, {kZ, {u";", u":", u"…", u"Ú"}, 0},
  {k1, {u"1", u"!", u"¡", u"⁄"}, 0}, {k2, {u"2", u"@", u"™", u"€"}, 0},
  {k3, {u"3", u"#", u"£", u"‹"}, 0}, {k4, {u"4", u"$", u"¢", u"›"}, 0},
  {k5, {u"5", u"%", u"∞", u"ﬁ"}, 0}, {k6, {u"6", u"^", u"§", u"ﬂ"}, 0},
  {k7, {u"7", u"&", u"¶", u"‡"}, 0}, {k8, {u"8", u"*", u"•", u"°"}, 0},
  {k9, {u"9", u"(", u"ª", u"·"}, 0}, {k0, {u"0", u")", u"º", u"‚"}, 0},
  {kSpace, {u" ", u" ", u" ", u" "}, 0}, {kMinus, {u"[", u"{", u"“", u"”"}, 0},
  {kEqual, {u"]", u"}", u"‘", u"’"}, 0}, {kLeftBracket, {u"/", u"?", u"÷", u"¿"}, 0},
  {kRightBracket, {u"=", u"+", u"≠", u"±"}, 0}, {kBackslash, {u"\\", u"|", u"«", u"»"}, 0},
  {kSemicolon, {u"s", u"S", u"ß", u"Í"}, 0}, {kQuote, {u"-", u"_", u"–", u"—"}, 0},
  {kGrave, {u"`", u"~", u"`", u"`"}, kDeadOption}, {kComma, {u"w", u"W", u"∑", u"„"}, 0},
  {kPeriod, {u"v", u"V", u"√", u"◊"}, 0}, {kSlash, {u"z", u"Z", u"Ω", u"¸"}, 0},
  {kSection, {u"§", u"±", u"§", u"±"}, 0},
};

const LayoutKey kFrench[] = {
  {kA, {u"q", u"Q", u"‡", u"Ω"}, 0}, {kB, {u"b", u"B", u"ß", u"∫"}, 0},
  {kC, {u"c", u"C", u"©", u"¢"}, 0}, {kD, {u"d", u"D", u"∂", u"∆"}, 0},
  {kE, {u"e", u"E", u"ê", u"Ê"}, 0}, {kF, {u"f", u"F", u"ƒ", u"·"}, 0},
  {kG, {u"g", u"G", u"ﬁ", u"ﬂ"}, 0}, {kH, {u"h", u"H", u"Ì", u"Î"}, 0},
  {kI, {u"i", u"I", u"î", u"ï"}, 0}, {kJ, {u"j", u"J", u"Ï", u"Í"}, 0},
  {kK, {u"k", u"K", u"È", u"Ë"}, 0}, {kL, {u"l", u"L", u"¬", u"|"}, 0},
  {kM, {u",", u"?", u"∞", u"¿"}, 0}, {kN, {u"n", u"N", u"~", u"ı"}, kDeadOption},
  {kO, {u"o", u"O", u"œ", u"Œ"}, 0}, {kP, {u"p", u"P", u"π", u"∏"}, 0},
  {kQ, {u"a", u"A", u"æ", u"Æ"}, 0}, {kR, {u"r", u"R", u"®", u"‚"}, 0},
  {kS, {u"s", u"S", u"Ò", u"∑"}, 0}, {kT, {u"t", u"T", u"†", u"™"}, 0},
  {kU, {u"u", u"U", u"º", u"ª"}, 0}, {kV, {u"v", u"V", u"◊", u"√"}, 0},
  {kW, {u"z", u"Z", u"Â", u"Å"}, 0}, {kX, {u"x", u"X", u"≈", u"⁄"}, 0},
  {kY, {u"y", u"Y", u"Ú", u"Ÿ"}, 0}, {kZ, {u"w", u"W", u"‹", u"›"}, 0},
  {k1, {u"&", u"1", u"", u"´"}, 8}, {k2, {u"é", u"2", u"ë", u"„"}, 0},
  {k3, {u"\"", u"3", u"“", u"”"}, 0}, {k4, {u"'", u"4", u"‘", u"’"}, 0},
  {k5, {u"(", u"5", u"{", u"["}, 0}, {k6, {u"§", u"6", u"¶", u"å"}, 0},
  {k7, {u"è", u"7", u"«", u"»"}, 0}, {k8, {u"!", u"8", u"¡", u"Û"}, 0},
  {k9, {u"ç", u"9", u"Ç", u"Á"}, 0}, {k0, {u"à", u"0", u"ø", u"Ø"}, 0},
  {kSpace, {u" ", u" ", u" ", u" "}, 0}, {kMinus, {u")", u"°", u"}", u"]"}, 0},
  {kEqual, {u"-", u"_", u"—", u"–"}, 0}, {kLeftBracket, {u"^", u"¨", u"ô", u"Ô"}, 3},
  {kRightBracket, {u"$", u"*", u"€", u"¥"}, 0}, {kBackslash, {u"`", u"£", u"@", u"#"}, 1},
  {kSemicolon, {u"m", u"M", u"µ", u"Ó"}, 0}, {kQuote, {u"ù", u"%", u"Ù", u"‰"}, 0},
  {kGrave, {u"<", u">", u"≤", u"≥"}, 0}, {kComma, {u";", u".", u"…", u"•"}, 0},
  {kPeriod, {u":", u"/", u"÷", u"\\"}, 0}, {kSlash, {u"=", u"+", u"≠", u"±"}, 0},
  {kSection, {u"@", u"#", u"•", u"Ÿ"}, 0},
};

const LayoutKey kGerman[] = {
  {kA, {u"a", u"A", u"å", u"Å"}, 0}, {kB, {u"b", u"B", u"∫", u"‹"}, 0},
  {kC, {u"c", u"C", u"ç", u"Ç"}, 0}, {kD, {u"d", u"D", u"∂", u"™"}, 0},
  {kE, {u"e", u"E", u"€", u"‰"}, 0}, {kF, {u"f", u"F", u"ƒ", u"Ï"}, 0},
  {kG, {u"g", u"G", u"©", u"Ì"}, 0}, {kH, {u"h", u"H", u"ª", u"Ó"}, 0},
  {kI, {u"i", u"I", u"⁄", u"Û"}, 0}, {kJ, {u"j", u"J", u"º", u"ı"}, 0},
  {kK, {u"k", u"K", u"∆", u"ˆ"}, 0}, {kL, {u"l", u"L", u"@", u"ﬂ"}, 0},
  {kM, {u"m", u"M", u"µ", u"˘"}, 0}, {kN, {u"n", u"N", u"~", u"›"}, kDeadOption},
  {kO, {u"o", u"O", u"ø", u"Ø"}, 0}, {kP, {u"p", u"P", u"π", u"∏"}, 0},
  {kQ, {u"q", u"Q", u"«", u"»"}, 0}, {kR, {u"r", u"R", u"®", u"¸"}, 0},
  {kS, {u"s", u"S", u"‚", u"Í"}, 0}, {kT, {u"t", u"T", u"†", u"˝"}, 0},
  {kU, {u"u", u"U", u"¨", u"Á"}, kDeadOption}, {kV, {u"v", u"V", u"√", u"◊"}, 0},
  {kW, {u"w", u"W", u"∑", u"„"}, 0}, {kX, {u"x", u"X", u"≈", u"Ù"}, 0},
  {kY, {u"z", u"Z", u"Ω", u"ˇ"}, 0}, {kZ, {u"y", u"Y", u"¥", u"‡"}, 0},
  {k1, {u"1", u"!", u"¡", u"¬"}, 0}, {k2, {u"2", u"\"", u"“", u"”"}, 0},
  {k3, {u"3", u"§", u"¶", u"#"}, 0}, {k4, {u"4", u"$", u"¢", u"£"}, 0},
  {k5, {u"5", u"%", u"[", u"ﬁ"}, 0}, {k6, {u"6", u"&", u"]", u"^"}, 8},
  {k7, {u"7", u"/", u"|", u"\\"}, 0}, {k8, {u"8", u"(", u"{", u"˜"}, 0},
  {k9, {u"9", u")", u"}", u"·"}, 0}, {k0, {u"0", u"=", u"≠", u"¯"}, 0},
  {kSpace, {u" ", u" ", u" ", u" "}, 0}, {kMinus, {u"ß", u"?", u"¿", u"˙"}, 0},
  {kEqual, {u"´", u"`", u"'", u"˚"}, 3}, {kLeftBracket, {u"ü", u"Ü", u"•", u"°"}, 0},
  {kRightBracket, {u"+", u"*", u"±", u""}, 0}, {kBackslash, {u"#", u"'", u"‘", u"’"}, 0},
  {kSemicolon, {u"ö", u"Ö", u"œ", u"Œ"}, 0}, {kQuote, {u"ä", u"Ä", u"æ", u"Æ"}, 0},
  {kGrave, {u"<", u">", u"≤", u"≥"}, 0}, {kComma, {u",", u";", u"∞", u"˛"}, 0},
  {kPeriod, {u".", u":", u"…", u"÷"}, 0}, {kSlash, {u"-", u"_", u"–", u"—"}, 0},
  {kSection, {u"^", u"°", u"„", u"“"}, 1},
};

const LayoutKey kRussian[] = {
  {kA, {u"ф", u"Ф", u"ƒ", u"ƒ"}, 0}, {kB, {u"и", u"И", u"и", u"И"}, 0},
  {kC, {u"с", u"С", u"≠", u"≠"}, 0}, {kD, {u"в", u"В", u"ћ", u"Ћ"}, 0},
  {kE, {u"у", u"У", u"ќ", u"Ќ"}, 0}, {kF, {u"а", u"А", u"÷", u"÷"}, 0},
  {kG, {u"п", u"П", u"©", u"©"}, 0}, {kH, {u"р", u"Р", u"₽", u"₽"}, 0},
  {kI, {u"ш", u"Ш", u"ѕ", u"Ѕ"}, 0}, {kJ, {u"о", u"О", u"°", u"•"}, 0},
  {kK, {u"л", u"Л", u"љ", u"Љ"}, 0}, {kL, {u"д", u"Д", u"∆", u"∆"}, 0},
  {kM, {u"ь", u"Ь", u"~", u"~"}, 0}, {kN, {u"т", u"Т", u"™", u"™"}, 0},
  {kO, {u"щ", u"Щ", u"ў", u"Ў"}, 0}, {kP, {u"з", u"З", u"‘", u"’"}, 0},
  {kQ, {u"й", u"Й", u"ј", u"Ј"}, 0}, {kR, {u"к", u"К", u"®", u"®"}, 0},
  {kS, {u"ы", u"Ы", u"ы", u"Ы"}, 0}, {kT, {u"е", u"Е", u"†", u"†"}, 0},
  {kU, {u"г", u"Г", u"ѓ", u"Ѓ"}, 0}, {kV, {u"м", u"М", u"µ", u"µ"}, 0},
  {kW, {u"ц", u"Ц", u"џ", u"Џ"}, 0}, {kX, {u"ч", u"Ч", u"≈", u"≈"}, 0},
  {kY, {u"н", u"Н", u"њ", u"Њ"}, 0}, {kZ, {u"я", u"Я", u"ђ", u"Ђ"}, 0},
  {k1, {u"1", u"!", u"!", u"|"}, 0}, {k2, {u"2", u"\"", u"@", u"\""}, 0},
  {k3, {u"3", u"№", u"#", u"£"}, 0}, {k4, {u"4", u"%", u"$", u"€"}, 0},
  {k5, {u"5", u":", u"%", u"∞"}, 0}, {k6, {u"6", u",", u"^", u"¬"}, 0},
  {k7, {u"7", u".", u"&", u"¶"}, 0}, {k8, {u"8", u";", u"*", u"√"}, 0},
  {k9, {u"9", u"(", u"{", u"'"}, 0}, {k0, {u"0", u")", u"}", u"`"}, 0},
  {kSpace, {u" ", u" ", u" ", u" "}, 0}, {kMinus, {u"-", u"_", u"–", u"—"}, 0},
  {kEqual, {u"=", u"+", u"»", u"«"}, 0}, {kLeftBracket, {u"х", u"Х", u"“", u"”"}, 0},
  {kRightBracket, {u"ъ", u"Ъ", u"ъ", u"Ъ"}, 0}, {kBackslash, {u"ё", u"Ё", u"ё", u"Ё"}, 0},
  {kSemicolon, {u"ж", u"Ж", u"…", u"…"}, 0}, {kQuote, {u"э", u"Э", u"э", u"Э"}, 0},
  {kGrave, {u"]", u"[", u"]", u"["}, 0}, {kComma, {u"б", u"Б", u"≤", u"<"}, 0},
  {kPeriod, {u"ю", u"Ю", u"≥", u">"}, 0}, {kSlash, {u"/", u"?", u"“", u"„"}, 0},
  {kSection, {u">", u"<", u"§", u"±"}, 0},
};
// clang-format on

const LayoutTable kUsTable = {"us",   u"com.apple.keylayout.US", u"U.S.", kUs, std::size(kUs),
                              nullptr};
const LayoutTable kDvorakTable = {
    "dvorak", u"com.apple.keylayout.Dvorak", u"Dvorak", kDvorak, std::size(kDvorak), nullptr};
// Apple's Dvorak with QWERTY for Command chords: its keys are Dvorak's until Command is held.
const LayoutTable kDvorakQwertyTable = {
    "dvorak-qwerty",      u"com.apple.keylayout.DVORAK-QWERTYCMD",
    u"Dvorak - QWERTY ⌘", kDvorak,
    std::size(kDvorak),   &kUsTable};
const LayoutTable kFrenchTable = {
    "french", u"com.apple.keylayout.French", u"French", kFrench, std::size(kFrench), nullptr};
const LayoutTable kGermanTable = {
    "german", u"com.apple.keylayout.German", u"German", kGerman, std::size(kGerman), nullptr};
const LayoutTable kRussianTable = {
    "russian", u"com.apple.keylayout.Russian", u"Russian", kRussian, std::size(kRussian), nullptr,
    false};

const LayoutTable* const kTables[] = {&kUsTable,     &kDvorakTable, &kDvorakQwertyTable,
                                      &kFrenchTable, &kGermanTable, &kRussianTable};

}  // namespace

const LayoutTable* const* LayoutTables(std::size_t* count) {
  *count = std::size(kTables);
  return kTables;
}

const LayoutTable* FindLayoutTable(std::string_view name) {
  for (const LayoutTable* table : kTables) {
    if (name == table->name) return table;
  }
  return nullptr;
}

}  // namespace sim
