// A stand-in for the helper's web-process module: it reports the renderer's
// process id and its start-up data when a page is created, and hands every message from the
// browser back as a "msg_log_to_file" line naming the message and its
// arguments, so that tests see both directions of the real channel.
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

static gchar* g_init_data;

static GVariant* OneArgument(GVariant* value) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&builder, "v", value);
  return g_variant_builder_end(&builder);
}

static gboolean OnMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer data) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  gchar* printed = parameters ? g_variant_print(parameters, TRUE) : g_strdup("none");
  gchar* line = g_strdup_printf("echo %s %s", webkit_user_message_get_name(message), printed);
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new("msg_log_to_file", OneArgument(g_variant_new_string(line))),
      NULL, NULL, NULL);
  g_free(line);
  g_free(printed);
  return TRUE;
}

static void OnPageCreated(WebKitWebExtension* extension, WebKitWebPage* page, gpointer data) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnMessage), NULL);
  gchar* line = g_strdup_printf("init %s", g_init_data);
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new("msg_log_to_file", OneArgument(g_variant_new_string(line))),
      NULL, NULL, NULL);
  g_free(line);
  webkit_web_page_send_message_to_view(
      page,
      webkit_user_message_new("msg_render_process_created",
                              OneArgument(g_variant_new_int32((gint32)getpid()))),
      NULL, NULL, NULL);
}

G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                    const GVariant* user_data) {
  g_init_data = user_data ? g_variant_print((GVariant*)user_data, TRUE) : g_strdup("none");
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), NULL);
}
