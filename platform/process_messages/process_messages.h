#ifndef PLATFORM_PROCESS_MESSAGES_PROCESS_MESSAGES_H_
#define PLATFORM_PROCESS_MESSAGES_PROCESS_MESSAGES_H_

// Every process message between the helper's renderer and the browser host:
// its name and where each argument stands in its list. Both sides build and
// read the messages from here. A missing argument reads as 0, false or "".
namespace process_messages {

// Requests that take an id draw it from the renderer's one counter; their
// answers carry it at the same index.
inline constexpr int kRequestId = 0;

// Renderer to browser.

// Stores a cookie for the page's site; answered under the same name with the id.
namespace set_cookie {
inline constexpr char kName[] = "msg_set_cookie";
inline constexpr int kId = kRequestId;  // int: the request's id
inline constexpr int kCookie = 1;       // string: the cookie's name
inline constexpr int kValue = 2;        // string: the cookie's value
inline constexpr int kMaxAge = 3;       // int: lifetime in seconds; absent when the page gave none
}  // namespace set_cookie

// Asks for the site's cookies; answered under the same name with the id and
// the cookies.
namespace get_cookie {
inline constexpr char kName[] = "msg_get_cookie";
inline constexpr int kId = kRequestId;  // int: the request's id
inline constexpr int kCookies = 1;      // answer only: dictionary of cookie names to string values
}  // namespace get_cookie

// Deletes the site's cookies; not answered.
namespace clear_cookie {
inline constexpr char kName[] = "msg_clear_cookie";
inline constexpr int kId = kRequestId;  // int: the request's id
}  // namespace clear_cookie

// Sent once per browser when the renderer has it.
namespace render_process_created {
inline constexpr char kName[] = "msg_render_process_created";
inline constexpr int kProcessId = 0;  // int: the renderer's process id
}  // namespace render_process_created

// Downloads the offered update; answered by update_download_progress and
// update_download_result with the id.
namespace update_download {
inline constexpr char kName[] = "msg_update_download";
inline constexpr int kId = kRequestId;  // int: the request's id
inline constexpr int kText = 1;         // string: the page's first argument; absent unless a string
}  // namespace update_download

// Installs the downloaded update; not answered.
namespace update_install {
inline constexpr char kName[] = "msg_update_install";
inline constexpr int kId = kRequestId;  // int: a new request id
}  // namespace update_install

// Cancels the page's update; not answered.
namespace update_exit {
inline constexpr char kName[] = "msg_update_exit";
inline constexpr int kId = kRequestId;  // int: the request's id
}  // namespace update_exit

// Neither sent nor read by either side.
namespace update_check {
inline constexpr char kName[] = "msg_update_check";
}  // namespace update_check

namespace set_win_size {
inline constexpr char kName[] = "msg_set_win_size";
inline constexpr int kWidth = 0;   // int: the window's new width
inline constexpr int kHeight = 1;  // int: the window's new height
}  // namespace set_win_size

// A line for the client's log.
namespace log_to_file {
inline constexpr char kName[] = "msg_log_to_file";
inline constexpr int kText = 0;  // string: the page's log text
}  // namespace log_to_file

namespace on_page_change {
inline constexpr char kName[] = "msg_on_page_change";
inline constexpr int kPage = 0;  // string: the page's argument
}  // namespace on_page_change

namespace set_student_id {
inline constexpr char kName[] = "msg_setStudentId";
inline constexpr int kStudentId = 0;  // string: the student's id
}  // namespace set_student_id

// No arguments.
namespace crash_flash {
inline constexpr char kName[] = "msg_crash_flash";
}  // namespace crash_flash

// An analytics event for the client to report.
namespace log_to_server {
inline constexpr char kName[] = "msg_log_to_server";
inline constexpr int kEvent = 0;  // string: the event's name
inline constexpr int kData = 1;   // string: the event's data
}  // namespace log_to_server

namespace set_window_title {
inline constexpr char kName[] = "msg_set_window_title";
inline constexpr int kTitle = 0;  // string: the window's title
}  // namespace set_window_title

// No arguments.
namespace maximize {
inline constexpr char kName[] = "msg_set_maximize";
}  // namespace maximize

// No arguments.
namespace minimize {
inline constexpr char kName[] = "msg_set_minimize";
}  // namespace minimize

// No arguments.
namespace restore {
inline constexpr char kName[] = "msg_set_restore";
}  // namespace restore

namespace set_current_device {
inline constexpr char kName[] = "msg_set_current_device";
inline constexpr int kFirst = 0;   // string: the page's first argument
inline constexpr int kSecond = 1;  // string: the page's second argument
}  // namespace set_current_device

// Downloads a file into the helper's download folder; reported by
// download_file_progress under the URL.
namespace download_file {
inline constexpr char kName[] = "msg_download_file";
inline constexpr int kUrl = 0;        // string: the file's URL
inline constexpr int kPath = 1;       // string: the target, relative to the download folder
inline constexpr int kMd5 = 2;        // string: the expected MD5 digest; empty: not checked
inline constexpr int kTimeoutMs = 3;  // int: the time-out in milliseconds
}  // namespace download_file

namespace download_cancel {
inline constexpr char kName[] = "msg_download_cancel";
inline constexpr int kUrl = 0;  // string: the URL of the download to stop
}  // namespace download_cancel

// No arguments.
namespace open_snapshot {
inline constexpr char kName[] = "msg_open_snapshot";
}  // namespace open_snapshot

// Neither sent nor read by either side.
namespace heart {
inline constexpr char kName[] = "msg_heart";
}  // namespace heart

// Browser to renderer.

// Handled like an answer; no request waits for it.
namespace update_available {
inline constexpr char kName[] = "msg_update_available";
inline constexpr int kId = kRequestId;  // int: the request's id
inline constexpr int kText = 1;         // string: handed to the page
}  // namespace update_available

// Any number of these, then one update_download_result.
namespace update_download_progress {
inline constexpr char kName[] = "msg_update_download_progress";
inline constexpr int kId = kRequestId;  // int: the update_download request's id
inline constexpr int kDone = 1;         // int: non-zero on the last report
inline constexpr int kFinished = 2;     // int: the updater's "finished" value
inline constexpr int kTotalKb = 3;      // int: the package's size in KB
inline constexpr int kDoneKb = 4;       // int: KB received so far
inline constexpr int kKbps = 5;         // int: the current rate in KB/s
}  // namespace update_download_progress

namespace update_download_result {
inline constexpr char kName[] = "msg_update_download_result";
inline constexpr int kId = kRequestId;  // int: the update_download request's id
inline constexpr int kResult = 1;       // string: a JSON object; "success" 1 means downloaded
}  // namespace update_download_result

namespace show_err_page {
inline constexpr char kName[] = "msg_showErrPage";
inline constexpr int kText = 0;  // string: handed to the page's network-error function
}  // namespace show_err_page

namespace popup_url {
inline constexpr char kName[] = "msg_popUpUrl";
inline constexpr int kUrl = 0;  // string: the pop-up's URL
}  // namespace popup_url

namespace sc_msg {
inline constexpr char kName[] = "sc_msg";
inline constexpr int kText = 0;  // string: a line for the media library's log path
}  // namespace sc_msg

namespace open_class {
inline constexpr char kName[] = "msg_openClass";
inline constexpr int kText = 0;   // string: the open-class function's first argument
inline constexpr int kValue = 1;  // int: its second argument
}  // namespace open_class

// No arguments.
namespace menu_advice {
inline constexpr char kName[] = "msg_menu_advice";
}  // namespace menu_advice

namespace face_vendor {
inline constexpr char kName[] = "msg_face_vendor";
inline constexpr int kVendor = 0;  // string: the face-detection vendor
}  // namespace face_vendor

// No arguments; the renderer ignores it.
namespace heart_ack {
inline constexpr char kName[] = "msg_heart_ack";
}  // namespace heart_ack

// A download_file's progress or, once, its end.
namespace download_file_progress {
inline constexpr char kName[] = "msg_download_file_progress";
inline constexpr int kUrl = 0;       // string: the URL as download_file sent it
inline constexpr int kProgress = 1;  // bool: true for progress, false for the end
inline constexpr int kReceived = 2;  // progress, int: bytes received
inline constexpr int kTotal = 3;     // progress, int: the file's size in bytes, 0 when unknown
inline constexpr int kPercent = 4;   // progress, int: percent received
inline constexpr int kCode = 2;      // end, int: the result code, 0 on success
inline constexpr int kText = 3;      // end, string: the file's path or the error
}  // namespace download_file_progress

}  // namespace process_messages

#endif  // PLATFORM_PROCESS_MESSAGES_PROCESS_MESSAGES_H_
