// The one set of message box constants: the buttons a message offers, its icon, and what the
// user answered. Scoped, so a button set is never passed where an icon or an answer belongs.
#pragma once

namespace qv::msg {

enum class Buttons : int { OK = 1, OKCancel = 2, YesNo = 3, YesNoCancel = 4, Done = 5, LocateIgnore = 6 };
enum class Icon : int { None = 0, Critical = 101, Exclamation = 102, Information = 103, Question = 104 };
// Closed: the box closed without a button of one of the other meanings.
enum class Answer : int { Closed = 0, Yes = 1, No = 2, OKorLocate = 3, CancelOrIgnore = 4, Done = 5 };

// The names the program's calls use.
inline constexpr Buttons kOK = Buttons::OK;
inline constexpr Buttons kOKCancel = Buttons::OKCancel;
inline constexpr Buttons kYesNo = Buttons::YesNo;
inline constexpr Buttons kYesNoCancel = Buttons::YesNoCancel;
inline constexpr Buttons kDone = Buttons::Done;
inline constexpr Buttons kLocateIgnore = Buttons::LocateIgnore;
inline constexpr Icon kNoIcon = Icon::None;
inline constexpr Icon kCritical = Icon::Critical;
inline constexpr Icon kExclamation = Icon::Exclamation;
inline constexpr Icon kInformation = Icon::Information;
inline constexpr Icon kQuestion = Icon::Question;
inline constexpr Answer kClosed = Answer::Closed;
inline constexpr Answer kYes = Answer::Yes;
inline constexpr Answer kNo = Answer::No;
inline constexpr Answer kOKorLocate = Answer::OKorLocate;
inline constexpr Answer kCancelOrIgnore = Answer::CancelOrIgnore;
inline constexpr Answer kDoneAnswer = Answer::Done;

}  // namespace qv::msg
