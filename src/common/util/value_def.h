#ifndef SRC_COMMON_UTIL_VALUE_DEF_H_
#define SRC_COMMON_UTIL_VALUE_DEF_H_

// The names shared by the helper's modules: process messages between a
// renderer and the browser process (MSG_), and the page functions of the
// objects "ZaVozodu" and "Vintrel" (FUNC_). Compared exactly.

// Process messages.
inline constexpr char MSG_SET_COOKIE[] = "msg_set_cookie";
inline constexpr char MSG_GET_COOKIE[] = "msg_get_cookie";
inline constexpr char MSG_CLEAR_COOKIE[] = "msg_clear_cookie";
inline constexpr char MSG_RENDER_PROCESS_CREATED[] = "msg_render_process_created";
inline constexpr char MSG_UPDATE_AVAILABLE[] = "msg_update_available";
inline constexpr char MSG_UPDATE_DOWNLOAD_PROGRESS[] = "msg_update_download_progress";
inline constexpr char MSG_UPDATE_DOWNLOAD_RESULT[] = "msg_update_download_result";
inline constexpr char MSG_UPDATE_CHECK[] = "msg_update_check";
inline constexpr char MSG_UPDATE_DOWNLOAD[] = "msg_update_download";
inline constexpr char MSG_UPDATE_INSTALL[] = "msg_update_install";
inline constexpr char MSG_UPDATE_EXIT[] = "msg_update_exit";
inline constexpr char MSG_SHOW_ERR_PAGE[] = "msg_showErrPage";
inline constexpr char MSG_POPUP_URL[] = "msg_popUpUrl";
inline constexpr char MSG_SC_MSG[] = "sc_msg";
inline constexpr char MSG_SET_WIN_SIZE[] = "msg_set_win_size";
inline constexpr char MSG_LOG_TO_FILE[] = "msg_log_to_file";
inline constexpr char MSG_ON_PAGE_CHANGE[] = "msg_on_page_change";
inline constexpr char MSG_ON_SET_STUDENT_ID[] = "msg_setStudentId";
inline constexpr char MSG_ON_CRASH_FLASH[] = "msg_crash_flash";
inline constexpr char MSG_OPEN_CLASS[] = "msg_openClass";
inline constexpr char MSG_MENU_ADVICE[] = "msg_menu_advice";
inline constexpr char MSG_LOG_TO_SERVER[] = "msg_log_to_server";
inline constexpr char MSG_FACE_VENDOR[] = "msg_face_vendor";
inline constexpr char MSG_SET_WINDOW_TITLE[] = "msg_set_window_title";
inline constexpr char MSG_MAXIMIZE[] = "msg_set_maximize";
inline constexpr char MSG_MINIMIZE[] = "msg_set_minimize";
inline constexpr char MSG_RESTORE[] = "msg_set_restore";
inline constexpr char MSG_SET_CURRENT_DEVICE[] = "msg_set_current_device";
inline constexpr char MSG_DOWNLOAD_FILE[] = "msg_download_file";
inline constexpr char MSG_DOWNLOAD_FILE_PROGRESS[] = "msg_download_file_progress";
inline constexpr char MSG_DOWNLOAD_CANCEL[] = "msg_download_cancel";
inline constexpr char MSG_OPEN_SNAPSHOT[] = "msg_open_snapshot";
inline constexpr char MSG_HEART[] = "msg_heart";
inline constexpr char MSG_HEART_ACK[] = "msg_heart_ack";

// Page functions.
inline constexpr char FUNC_LOAD_VINTREL[] = "load";
inline constexpr char FUNC_INIT_CORE[] = "initCore";
inline constexpr char FUNC_DESTROY_CORE[] = "destroyCore";
inline constexpr char FUNC_START_ROOM[] = "startRoom";
inline constexpr char FUNC_STOP_ROOM[] = "stopRoom";
inline constexpr char FUNC_SEND_SIGNAL_MESSAGE[] = "sendSignalMessage";
inline constexpr char FUNC_SEND_AUDIO_DATA[] = "sendAudioData";
inline constexpr char FUNC_SEND_VIDEO_DATA[] = "sendVideoData";
inline constexpr char FUNC_SET_CAMERA_CTRL[] = "setCameraCtrl";
inline constexpr char FUNC_SET_MICPHONE_CTRL[] = "setMicphoneCtrl";
inline constexpr char FUNC_SET_SPEAKER_CTRL[] = "setSpeakerCtrl";
inline constexpr char FUNC_SET_LOG_LEVEL[] = "setLogLevel";
inline constexpr char FUNC_REGISTER_SIGNAL_COMMON_CB[] = "registerSignalCommonCallBack";
inline constexpr char FUNC_REGISTER_AUDIO_DATA_CB[] = "registerAudioDataCallBack";
inline constexpr char FUNC_REGISTER_VIDEO_DATA_CB[] = "registerVideoDataCallBack";
inline constexpr char FUNC_REGISTER_DEVICE_COMMON_CB[] = "registerDeviceCommonCallBack";
inline constexpr char FUNC_REGISTER_CORE_COMMON_CB[] = "registerCoreCommonCallBack";
inline constexpr char FUNC_REGISTER_NETWORK_COMMON_CB[] = "registerNetworkCommonCallBack";
inline constexpr char FUNC_REGISTER_LOG_COMMON_CB[] = "registerLogCommonCallBack";
inline constexpr char FUNC_IS_SUPPORT_FACE_DETECT[] = "isSupportFaceDetect";
inline constexpr char FUNC_SET_WINDOW_TITLE[] = "setWindowTitle";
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
inline constexpr char FUNC_SWITCH_TO_NA[] = "switchToNA";
inline constexpr char FUNC_LOG[] = "log";
inline constexpr char FUNC_OPEN_EXTERNAL[] = "openExternal";
inline constexpr char FUNC_ON_PAGE_CHANGE[] = "onPageChange";
inline constexpr char FUNC_CMD[] = "cmd";
inline constexpr char FUNC_SWITCHLINE[] = "switchLine";
inline constexpr char FUNC_OPEN_SNAPSHOT[] = "openSnapshot";
inline constexpr char FUNC_HTTP_DOWNLOAD[] = "download";
inline constexpr char FUNC_HTTP_IS_DOWNLOADED[] = "isDownloaded";
inline constexpr char FUNC_HTTP_REMOVE_FILE[] = "removeDownloadFile";
inline constexpr char FUNC_HTTP_READ_DATA[] = "readDownloadData";
inline constexpr char FUNC_SET_EVENT_CALLBACK[] = "setEventCallback";
inline constexpr char FUNC_SET_FACE_VENDOR[] = "setFaceVendor";
inline constexpr char FUNC_DOWNLOAD_FILE[] = "downloadFile";
inline constexpr char FUNC_DOWNLOAD_STICKERS[] = "downloadSticker";
inline constexpr char FUNC_STOP_DOWNLOAD[] = "stopDownload";
inline constexpr char FUNC_DETECT_FILE_EXIST[] = "detectFileExist";
inline constexpr char FUNC_DETECT_STICKER_EXIST[] = "detectStickerExist";

#endif  // SRC_COMMON_UTIL_VALUE_DEF_H_
