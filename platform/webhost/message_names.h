/*
 * Gives the names of process messages as compile-time strings, grouped by direction. The string is
 * what identifies a message, so a changed value has to change for sender and receiver together,
 * while a constant can be renamed freely. The values follow no single pattern, so they cannot be
 * derived from the constants.
 */
#ifndef PLATFORM_WEBHOST_MESSAGE_NAMES_H_
#define PLATFORM_WEBHOST_MESSAGE_NAMES_H_

// The process messages between the page's renderer and the browser host.
namespace webhost {
namespace msg {

// Renderer to browser.
constexpr char kSetCookie[] = "msg_set_cookie";
constexpr char kGetCookie[] = "msg_get_cookie";
constexpr char kClearCookie[] = "msg_clear_cookie";
constexpr char kRenderProcessCreated[] = "msg_render_process_created";
constexpr char kUpdateDownload[] = "msg_update_download";
constexpr char kUpdateInstall[] = "msg_update_install";
constexpr char kUpdateExit[] = "msg_update_exit";
constexpr char kSetWinSize[] = "msg_set_win_size";
constexpr char kLogToFile[] = "msg_log_to_file";
constexpr char kOnPageChange[] = "msg_on_page_change";
// Mixed case, unlike the names around it; a comparison has to match it to the letter.
constexpr char kSetStudentId[] = "msg_setStudentId";
constexpr char kCrashFlash[] = "msg_crash_flash";
constexpr char kLogToServer[] = "msg_log_to_server";
constexpr char kSetWindowTitle[] = "msg_set_window_title";
// The values of this constant and the next two contain "set_", which the constants leave out.
constexpr char kMaximize[] = "msg_set_maximize";
constexpr char kMinimize[] = "msg_set_minimize";
constexpr char kRestore[] = "msg_set_restore";
constexpr char kSetCurrentDevice[] = "msg_set_current_device";
constexpr char kDownloadFile[] = "msg_download_file";
constexpr char kDownloadCancel[] = "msg_download_cancel";
constexpr char kOpenSnapshot[] = "msg_open_snapshot";

// Browser to renderer.
constexpr char kUpdateAvailable[] = "msg_update_available";
constexpr char kUpdateDownloadProgress[] = "msg_update_download_progress";
constexpr char kUpdateDownloadResult[] = "msg_update_download_result";
constexpr char kShowErrPage[] = "msg_showErrPage";
constexpr char kPopupUrl[] = "msg_popUpUrl";
// The only value here without the "msg_" prefix, so a test for that prefix would miss it.
constexpr char kScMsg[] = "sc_msg";
constexpr char kOpenClass[] = "msg_openClass";
constexpr char kMenuAdvice[] = "msg_menu_advice";
constexpr char kFaceVendor[] = "msg_face_vendor";
constexpr char kHeartAck[] = "msg_heart_ack";
constexpr char kDownloadFileProgress[] = "msg_download_file_progress";

}  // namespace msg
}  // namespace webhost

#endif  // PLATFORM_WEBHOST_MESSAGE_NAMES_H_
