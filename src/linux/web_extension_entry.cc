// The helper inside WebKit's web process: the module that the web process
// loads from the helper's folder.
#include <webkit2/webkit-web-extension.h>

#include "platform/cef/webprocess/web_process_host.h"
#include "platform/os/os.h"
#include "src/linux/helper_entry.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension,
    const GVariant* user_data) {
  cef_webprocess::WebProcessHost::Install(extension, const_cast<GVariant*>(user_data));
  // The module's folder is the helper's executable folder.
  helper::RunRendererProcess(os::ModuleDir() + "/QUORVAT Helper", {});
}
