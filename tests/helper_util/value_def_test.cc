/*
 * Pins the string constants that name messages and page functions. Message names are compared one
 * by one with literal text, so changing a value in the header fails here until the table is
 * changed too. Page function names are mainly checked for being distinct, with five values spelled
 * out. Both tests collect the names in a set, where equal texts collapse into one entry and make
 * the count too small.
 */
#include "src/common/util/value_def.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ValueDef, MessageNamesAreTheProtocol) {
  // The values do not follow from the constants' names: MSG_SC_MSG is "sc_msg" without the usual
  // prefix, MSG_MAXIMIZE is "msg_set_maximize", and MSG_SHOW_ERR_PAGE keeps capitals in
  // "msg_showErrPage". Copy a value from the header rather than deriving it.
  const std::pair<const char*, const char*> golden[] = {
      {MSG_SET_COOKIE, "msg_set_cookie"},
      {MSG_GET_COOKIE, "msg_get_cookie"},
      {MSG_CLEAR_COOKIE, "msg_clear_cookie"},
      {MSG_RENDER_PROCESS_CREATED, "msg_render_process_created"},
      {MSG_UPDATE_AVAILABLE, "msg_update_available"},
      {MSG_UPDATE_DOWNLOAD_PROGRESS, "msg_update_download_progress"},
      {MSG_UPDATE_DOWNLOAD_RESULT, "msg_update_download_result"},
      {MSG_UPDATE_CHECK, "msg_update_check"},
      {MSG_UPDATE_DOWNLOAD, "msg_update_download"},
      {MSG_UPDATE_INSTALL, "msg_update_install"},
      {MSG_UPDATE_EXIT, "msg_update_exit"},
      {MSG_SHOW_ERR_PAGE, "msg_showErrPage"},
      {MSG_POPUP_URL, "msg_popUpUrl"},
      {MSG_SC_MSG, "sc_msg"},
      {MSG_SET_WIN_SIZE, "msg_set_win_size"},
      {MSG_LOG_TO_FILE, "msg_log_to_file"},
      {MSG_ON_PAGE_CHANGE, "msg_on_page_change"},
      {MSG_ON_SET_STUDENT_ID, "msg_setStudentId"},
      {MSG_ON_CRASH_FLASH, "msg_crash_flash"},
      {MSG_OPEN_CLASS, "msg_openClass"},
      {MSG_MENU_ADVICE, "msg_menu_advice"},
      {MSG_LOG_TO_SERVER, "msg_log_to_server"},
      {MSG_FACE_VENDOR, "msg_face_vendor"},
      {MSG_SET_WINDOW_TITLE, "msg_set_window_title"},
      {MSG_MAXIMIZE, "msg_set_maximize"},
      {MSG_MINIMIZE, "msg_set_minimize"},
      {MSG_RESTORE, "msg_set_restore"},
      {MSG_SET_CURRENT_DEVICE, "msg_set_current_device"},
      {MSG_DOWNLOAD_FILE, "msg_download_file"},
      {MSG_DOWNLOAD_FILE_PROGRESS, "msg_download_file_progress"},
      {MSG_DOWNLOAD_CANCEL, "msg_download_cancel"},
      {MSG_OPEN_SNAPSHOT, "msg_open_snapshot"},
      {MSG_HEART, "msg_heart"},
      {MSG_HEART_ACK, "msg_heart_ack"},
  };
  // Holds std::string, not const char*, so that entries are compared by their text and not by
  // their address.
  std::set<std::string> distinct;
  for (const auto& [constant, value] : golden) {
    // Compares characters; EXPECT_EQ on two const char* would compare pointers.
    EXPECT_STREQ(constant, value);
    distinct.insert(constant);
  }
  // One entry for each row above; a new message needs its row and a higher count here.
  EXPECT_EQ(distinct.size(), 34u);
}

TEST(ValueDef, PageFunctionNamesAreDistinct) {
  // The list is kept by hand, so a constant takes part in the check once it is added here.
  const char* names[] = {
      FUNC_LOAD_VINTREL,
      FUNC_INIT_CORE,
      FUNC_DESTROY_CORE,
      FUNC_START_ROOM,
      FUNC_STOP_ROOM,
      FUNC_SEND_SIGNAL_MESSAGE,
      FUNC_SEND_AUDIO_DATA,
      FUNC_SEND_VIDEO_DATA,
      FUNC_SET_CAMERA_CTRL,
      FUNC_SET_MICPHONE_CTRL,
      FUNC_SET_SPEAKER_CTRL,
      FUNC_SET_LOG_LEVEL,
      FUNC_REGISTER_SIGNAL_COMMON_CB,
      FUNC_REGISTER_AUDIO_DATA_CB,
      FUNC_REGISTER_VIDEO_DATA_CB,
      FUNC_REGISTER_DEVICE_COMMON_CB,
      FUNC_REGISTER_CORE_COMMON_CB,
      FUNC_REGISTER_NETWORK_COMMON_CB,
      FUNC_REGISTER_LOG_COMMON_CB,
      FUNC_IS_SUPPORT_FACE_DETECT,
      FUNC_SET_WINDOW_TITLE,
      FUNC_MAXIMIZE,
      FUNC_MINIMIZE,
      FUNC_RESTORE,
      FUNC_SET_CURRENT_DEVICE,
      FUNC_IS_SUPPORT_FEATURE,
      FUNC_GET_FACE_VENDOR,
      FUNC_SET_COOKIE,
      FUNC_GET_COOKIE,
      FUNC_CLEAR_COOKIE,
      FUNC_GET_VERSION,
      FUNC_GET_MACHINEID,
      FUNC_GET_CHANNELID,
      FUNC_GET_OSVERSION,
      FUNC_GET_CONFIG,
      FUNC_CHECK_UPDATE,
      FUNC_START_UPDATE,
      FUNC_CANCEL_UPDATE,
      FUNC_RELOAD,
      FUNC_OPEN_CLASS,
      FUNC_LOGOUT,
      FUNC_GET_HOMEWORK_STATE,
      FUNC_DOWNLOAD_HOMEWORK,
      FUNC_SET_OPEN_CLASS_CB,
      FUNC_SET_LOGOUT_CB,
      FUNC_SET_NET_ERROR_CB,
      FUNC_SET_WIN_SIZE,
      FUNC_IS_WINDOWS,
      FUNC_GET_SCREEN_WIDTH,
      FUNC_GET_SCREEN_HEIGHT,
      FUNC_SET_JS_CB,
      FUNC_EXIT_CLASSROOM,
      FUNC_SWITCH_TO_DB,
      FUNC_SWITCH_TO_NA,
      FUNC_LOG,
      FUNC_OPEN_EXTERNAL,
      FUNC_ON_PAGE_CHANGE,
      FUNC_CMD,
      FUNC_SWITCHLINE,
      FUNC_OPEN_SNAPSHOT,
      FUNC_HTTP_DOWNLOAD,
      FUNC_HTTP_IS_DOWNLOADED,
      FUNC_HTTP_REMOVE_FILE,
      FUNC_HTTP_READ_DATA,
      FUNC_SET_EVENT_CALLBACK,
      FUNC_SET_FACE_VENDOR,
      FUNC_DOWNLOAD_FILE,
      FUNC_DOWNLOAD_STICKERS,
      FUNC_STOP_DOWNLOAD,
      FUNC_DETECT_FILE_EXIST,
      FUNC_DETECT_STICKER_EXIST,
  };
  std::set<std::string> distinct(std::begin(names), std::end(names));
  // The two counts fail for different reasons: this one when the list grew or shrank, the next one
  // alone when two constants share a text.
  EXPECT_EQ(std::size(names), 71u);
  EXPECT_EQ(distinct.size(), 71u);
  // Several of these values differ from what the constant suggests, such as "setMax" for
  // FUNC_MAXIMIZE and the singular "downloadSticker" for FUNC_DOWNLOAD_STICKERS.
  EXPECT_STREQ(FUNC_LOAD_VINTREL, "load");
  EXPECT_STREQ(FUNC_MAXIMIZE, "setMax");
  EXPECT_STREQ(FUNC_HTTP_DOWNLOAD, "download");
  EXPECT_STREQ(FUNC_DOWNLOAD_STICKERS, "downloadSticker");
  EXPECT_STREQ(FUNC_DETECT_STICKER_EXIST, "detectStickerExist");
}

}  // namespace
