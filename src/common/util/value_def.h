/*
 * Gives each message name and page function name one constant, so that the code on both ends of a
 * call or message can use the same spelling. The message names are references to the kName
 * constants of process_messages.h and hold no text of their own, while the function names are
 * character arrays defined here. MyV8Handler's route table pairs function names with its members.
 * A new page function therefore needs a constant here, a member and a route; with the constant
 * alone, Execute treats a call to it as unknown.
 */
#ifndef SRC_COMMON_UTIL_VALUE_DEF_H_
#define SRC_COMMON_UTIL_VALUE_DEF_H_

#include "platform/process_messages/process_messages.h"

// The names shared by the helper's modules: process messages between a
// renderer and the browser process (MSG_), and the page functions of the
// objects "ZaVozodu" and "Vintrel" (FUNC_). Compared exactly.

// Process messages, as process_messages.h describes them.
inline constexpr const auto& MSG_SET_COOKIE = process_messages::set_cookie::kName;
// The reference keeps kName's own type instead of reducing it to a pointer. As a constexpr
// reference it can be bound only to an object with static storage duration, so kName has to stay
// such an object. A changed text in process_messages.h reaches this constant by itself.
inline constexpr const auto& MSG_GET_COOKIE = process_messages::get_cookie::kName;
inline constexpr const auto& MSG_CLEAR_COOKIE = process_messages::clear_cookie::kName;
inline constexpr const auto& MSG_RENDER_PROCESS_CREATED =
    process_messages::render_process_created::kName;
inline constexpr const auto& MSG_UPDATE_AVAILABLE = process_messages::update_available::kName;
inline constexpr const auto& MSG_UPDATE_DOWNLOAD_PROGRESS =
    process_messages::update_download_progress::kName;
inline constexpr const auto& MSG_UPDATE_DOWNLOAD_RESULT =
    process_messages::update_download_result::kName;
inline constexpr const auto& MSG_UPDATE_CHECK = process_messages::update_check::kName;
inline constexpr const auto& MSG_UPDATE_DOWNLOAD = process_messages::update_download::kName;
inline constexpr const auto& MSG_UPDATE_INSTALL = process_messages::update_install::kName;
inline constexpr const auto& MSG_UPDATE_EXIT = process_messages::update_exit::kName;
inline constexpr const auto& MSG_SHOW_ERR_PAGE = process_messages::show_err_page::kName;
inline constexpr const auto& MSG_POPUP_URL = process_messages::popup_url::kName;
inline constexpr const auto& MSG_SC_MSG = process_messages::sc_msg::kName;
inline constexpr const auto& MSG_SET_WIN_SIZE = process_messages::set_win_size::kName;
inline constexpr const auto& MSG_LOG_TO_FILE = process_messages::log_to_file::kName;
inline constexpr const auto& MSG_ON_PAGE_CHANGE = process_messages::on_page_change::kName;
// The ON_ in this constant and in the next one is missing from the namespaces set_student_id and
// crash_flash, so search for those names when following either message to its definition.
inline constexpr const auto& MSG_ON_SET_STUDENT_ID = process_messages::set_student_id::kName;
inline constexpr const auto& MSG_ON_CRASH_FLASH = process_messages::crash_flash::kName;
inline constexpr const auto& MSG_OPEN_CLASS = process_messages::open_class::kName;
inline constexpr const auto& MSG_MENU_ADVICE = process_messages::menu_advice::kName;
// util::render_sc sends this one with the event name at index kEvent and its text at kData; a
// receiver has to read them by the same indices.
inline constexpr const auto& MSG_LOG_TO_SERVER = process_messages::log_to_server::kName;
inline constexpr const auto& MSG_FACE_VENDOR = process_messages::face_vendor::kName;
inline constexpr const auto& MSG_SET_WINDOW_TITLE = process_messages::set_window_title::kName;
inline constexpr const auto& MSG_MAXIMIZE = process_messages::maximize::kName;
inline constexpr const auto& MSG_MINIMIZE = process_messages::minimize::kName;
inline constexpr const auto& MSG_RESTORE = process_messages::restore::kName;
inline constexpr const auto& MSG_SET_CURRENT_DEVICE = process_messages::set_current_device::kName;
inline constexpr const auto& MSG_DOWNLOAD_FILE = process_messages::download_file::kName;
inline constexpr const auto& MSG_DOWNLOAD_FILE_PROGRESS =
    process_messages::download_file_progress::kName;
inline constexpr const auto& MSG_DOWNLOAD_CANCEL = process_messages::download_cancel::kName;
inline constexpr const auto& MSG_OPEN_SNAPSHOT = process_messages::open_snapshot::kName;
inline constexpr const auto& MSG_HEART = process_messages::heart::kName;
inline constexpr const auto& MSG_HEART_ACK = process_messages::heart_ack::kName;

// Page functions.
inline constexpr char FUNC_LOAD_VINTREL[] = "load";
// The array decays to const char* where a Route stores it. The table keeps just that address,
// which holds because the array lives as long as the program.
inline constexpr char FUNC_INIT_CORE[] = "initCore";
inline constexpr char FUNC_DESTROY_CORE[] = "destroyCore";
inline constexpr char FUNC_START_ROOM[] = "startRoom";
inline constexpr char FUNC_STOP_ROOM[] = "stopRoom";
inline constexpr char FUNC_SEND_SIGNAL_MESSAGE[] = "sendSignalMessage";
inline constexpr char FUNC_SEND_AUDIO_DATA[] = "sendAudioData";
inline constexpr char FUNC_SEND_VIDEO_DATA[] = "sendVideoData";
inline constexpr char FUNC_SET_CAMERA_CTRL[] = "setCameraCtrl";
// "Micphone" is the spelling a page has to call. Correcting it here would make calls under the
// present name unknown to Execute, which logs them and answers false.
inline constexpr char FUNC_SET_MICPHONE_CTRL[] = "setMicphoneCtrl";
inline constexpr char FUNC_SET_SPEAKER_CTRL[] = "setSpeakerCtrl";
inline constexpr char FUNC_SET_LOG_LEVEL[] = "setLogLevel";
// The register functions end in "CallBack" with a capital B, but the set functions further down,
// such as "setLogoutCallback", end in "Callback". Case counts in the comparison, so the two
// endings cannot be exchanged.
inline constexpr char FUNC_REGISTER_SIGNAL_COMMON_CB[] = "registerSignalCommonCallBack";
inline constexpr char FUNC_REGISTER_AUDIO_DATA_CB[] = "registerAudioDataCallBack";
inline constexpr char FUNC_REGISTER_VIDEO_DATA_CB[] = "registerVideoDataCallBack";
inline constexpr char FUNC_REGISTER_DEVICE_COMMON_CB[] = "registerDeviceCommonCallBack";
inline constexpr char FUNC_REGISTER_CORE_COMMON_CB[] = "registerCoreCommonCallBack";
inline constexpr char FUNC_REGISTER_NETWORK_COMMON_CB[] = "registerNetworkCommonCallBack";
inline constexpr char FUNC_REGISTER_LOG_COMMON_CB[] = "registerLogCommonCallBack";
inline constexpr char FUNC_IS_SUPPORT_FACE_DETECT[] = "isSupportFaceDetect";
inline constexpr char FUNC_SET_WINDOW_TITLE[] = "setWindowTitle";
// A page calls the window actions setMax, setMin and setRestore, although the constants here and
// their MSG_ counterparts use the full words.
inline constexpr char FUNC_MAXIMIZE[] = "setMax";
inline constexpr char FUNC_MINIMIZE[] = "setMin";
inline constexpr char FUNC_RESTORE[] = "setRestore";
inline constexpr char FUNC_SET_CURRENT_DEVICE[] = "setCurrentDevice";
inline constexpr char FUNC_IS_SUPPORT_FEATURE[] = "isSupportFeature";
inline constexpr char FUNC_GET_FACE_VENDOR[] = "getFaceVendor";
inline constexpr char FUNC_SET_COOKIE[] = "setCookie";
inline constexpr char FUNC_GET_COOKIE[] = "getCookie";
inline constexpr char FUNC_CLEAR_COOKIE[] = "clearCookie";
inline constexpr char FUNC_GET_VERSION[] = "getVersion";
inline constexpr char FUNC_GET_MACHINEID[] = "getMachineID";
inline constexpr char FUNC_GET_CHANNELID[] = "getChannelID";
// Both letters of "OS" are capitals here, unlike in util::getOsVersion; a page calling
// "getOsVersion" would match no route.
inline constexpr char FUNC_GET_OSVERSION[] = "getOSVersion";
inline constexpr char FUNC_GET_CONFIG[] = "getConfig";
inline constexpr char FUNC_CHECK_UPDATE[] = "checkUpdate";
inline constexpr char FUNC_START_UPDATE[] = "startUpdate";
inline constexpr char FUNC_CANCEL_UPDATE[] = "cancelUpdate";
inline constexpr char FUNC_RELOAD[] = "reload";
inline constexpr char FUNC_OPEN_CLASS[] = "openClass";
inline constexpr char FUNC_LOGOUT[] = "logout";
inline constexpr char FUNC_GET_HOMEWORK_STATE[] = "getHomeworkState";
inline constexpr char FUNC_DOWNLOAD_HOMEWORK[] = "downloadHomework";
inline constexpr char FUNC_SET_OPEN_CLASS_CB[] = "setOpenClassCallback";
inline constexpr char FUNC_SET_LOGOUT_CB[] = "setLogoutCallback";
inline constexpr char FUNC_SET_NET_ERROR_CB[] = "setNetErrorCallback";
inline constexpr char FUNC_SET_WIN_SIZE[] = "setWinSize";
inline constexpr char FUNC_IS_WINDOWS[] = "isWindows";
inline constexpr char FUNC_GET_SCREEN_WIDTH[] = "getScreenWidth";
inline constexpr char FUNC_GET_SCREEN_HEIGHT[] = "getScreenHeight";
inline constexpr char FUNC_SET_JS_CB[] = "setJsCallback";
inline constexpr char FUNC_EXIT_CLASSROOM[] = "exitClassRoom";
inline constexpr char FUNC_SWITCH_TO_DB[] = "switchToDb";
// "switchToNA" ends in two capitals, "switchToDb" in only one.
inline constexpr char FUNC_SWITCH_TO_NA[] = "switchToNA";
inline constexpr char FUNC_LOG[] = "log";
inline constexpr char FUNC_OPEN_EXTERNAL[] = "openExternal";
inline constexpr char FUNC_ON_PAGE_CHANGE[] = "onPageChange";
inline constexpr char FUNC_CMD[] = "cmd";
inline constexpr char FUNC_SWITCHLINE[] = "switchLine";
inline constexpr char FUNC_OPEN_SNAPSHOT[] = "openSnapshot";
// This text is also the beginning of "downloadFile" and "downloadSticker". Only whole names match,
// which keeps them apart; a prefix test in the dispatch would send both to onHttpDownload, whose
// route stands before theirs.
inline constexpr char FUNC_HTTP_DOWNLOAD[] = "download";
inline constexpr char FUNC_HTTP_IS_DOWNLOADED[] = "isDownloaded";
inline constexpr char FUNC_HTTP_REMOVE_FILE[] = "removeDownloadFile";
// The page name says Data, but the route leads to onHttpReadDownloadFile.
inline constexpr char FUNC_HTTP_READ_DATA[] = "readDownloadData";
inline constexpr char FUNC_SET_EVENT_CALLBACK[] = "setEventCallback";
inline constexpr char FUNC_SET_FACE_VENDOR[] = "setFaceVendor";
inline constexpr char FUNC_DOWNLOAD_FILE[] = "downloadFile";
// The constant is plural while the text a page calls is singular.
inline constexpr char FUNC_DOWNLOAD_STICKERS[] = "downloadSticker";
inline constexpr char FUNC_STOP_DOWNLOAD[] = "stopDownload";
inline constexpr char FUNC_DETECT_FILE_EXIST[] = "detectFileExist";
inline constexpr char FUNC_DETECT_STICKER_EXIST[] = "detectStickerExist";

#endif  // SRC_COMMON_UTIL_VALUE_DEF_H_
