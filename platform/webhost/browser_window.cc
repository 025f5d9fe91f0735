/*
 * Keeps a GTK window with a web view inside an X11 window of another owner, and passes the view's
 * signals to the delegate. Attach reparents the window and installs an event filter on the parent;
 * each resize of the parent then comes back through SetBounds, and its destruction clears parent_.
 * A non-zero parent_ therefore means "attached", and Detach, Focus and the pop-up display depend
 * on it. Alongside this, a timer runs from the start of a load or a redirect until the load
 * commits, fails or finishes. Positions are stored in physical pixels and divided by the scale
 * only for GTK.
 */
#include "platform/webhost/browser_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

#include "platform/webhost/host_settings.h"

namespace webhost {
namespace {

constexpr float kLargestScale = 16;

Display* XDisplay() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Calls on a window that the client owns fail when the client has already
// destroyed it; GDK would end the process on such an error.
class XErrorTrap {
 public:
  XErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  // Pops without waiting for the server; errors that arrive later for the trapped requests are
  // still ignored.
  ~XErrorTrap() {
    if (!popped_)
      gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  // Waits for the calls so far; true when one of them failed.
  bool Failed() {
    popped_ = true;
    return gdk_x11_display_error_trap_pop(gdk_display_get_default()) != 0;
  }

 private:
  // Keeps the pushes and pops in balance: once Failed has popped the trap, the destructor must not
  // pop another one.
  bool popped_ = false;
};

// At least 1, also before the window is realized, so it can be used as a divisor.
int ScaleFactor(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  return gdk_window ? std::max(1, gdk_window_get_scale_factor(gdk_window)) : 1;
}

}  // namespace

BrowserWindow::BrowserWindow(WebKitWebView* view, Delegate* delegate)
    : delegate_(delegate), view_(view), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnMessage), this);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "ready-to-show", G_CALLBACK(OnReadyToShow), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "close", G_CALLBACK(OnCloseSignal), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailedSignal), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnTerminated), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  // Creates the X window now, because Attach needs xid() before the window is first shown.
  gtk_widget_realize(window_);
}

// The timer, the event filter and the signal handlers all carry `this`, so they go before the
// widgets. The trap covers an X window that has already died with its parent.
BrowserWindow::~BrowserWindow() {
  StopWatchingForAnswer();
  StopFollowingParent();
  g_signal_handlers_disconnect_by_data(view_, this);
  XErrorTrap trap;
  gtk_widget_destroy(window_);
}

bool BrowserWindow::Attach(unsigned long parent, int x, int y, int width, int height) {
  if (parent == 0)
    return false;
  Detach();
  {
    XErrorTrap trap;
    XReparentWindow(XDisplay(), xid(), parent, x, y);
    // Waits for the server's answer. On failure parent_ is still 0 and the window stays hidden.
    if (trap.Failed())
      return false;
  }
  parent_ = parent;
  FollowParent();
  gtk_widget_show_all(window_);
  SetBounds(x, y, width, height);
  return true;
}

void BrowserWindow::Detach() {
  if (!parent_)
    return;
  // The filter goes first, so that events of the old parent no longer resize this window. The
  // XSync below makes the server carry out the move before the return; without it the caller could
  // destroy the parent while this window is still inside.
  StopFollowingParent();
  gtk_widget_hide(window_);
  XErrorTrap trap;
  XReparentWindow(XDisplay(), xid(), DefaultRootWindow(XDisplay()), 0, 0);
  XSync(XDisplay(), False);
  parent_ = 0;
}

void BrowserWindow::SetBounds(int x, int y, int width, int height) {
  x_ = std::max(0, x);
  y_ = std::max(0, y);
  const int scale = ScaleFactor(window_);
  // The request may still be unsent when the client destroys the parent,
  // and this window with it.
  XErrorTrap trap;
  // GTK counts in logical pixels. At scale 2, x = 101 becomes 50 and a width of 801 becomes 400,
  // which is 800 physical pixels. The size must stay positive, hence the minimum of 1.
  gtk_window_move(GTK_WINDOW(window_), x_ / scale, y_ / scale);
  gtk_window_resize(GTK_WINDOW(window_), std::max(1, width / scale), std::max(1, height / scale));
}

void BrowserWindow::SetDeviceScale(float ratio) {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display))
    return;
  // A ratio of 1.4 gives 1, 1.5 gives 2 and 20 gives 16. The cap is applied before rounding, so
  // even an infinite ratio stays in range.
  const int scale = ratio > 1 ? static_cast<int>(std::lround(std::min(ratio, kLargestScale))) : 1;
  // Setting it again would resize every window for nothing.
  GdkScreen* screen = gdk_display_get_default_screen(display);
  if (gdk_window_get_scale_factor(gdk_screen_get_root_window(screen)) == scale)
    return;
  // The engine re-places the foreign windows it knows at the new scale: the
  // parents followed here sit at (0, 0) of their own parents, so they stay;
  // one the client has just destroyed only fails.
  XErrorTrap trap;
  gdk_x11_display_set_window_scale(display, scale);
}

void BrowserWindow::Focus() {
  if (!parent_)
    return;
  // Two levels of focus are needed: GTK's picks the view within the window, and X's brings the
  // keys to the window.
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  XErrorTrap trap;
  XSetInputFocus(XDisplay(), xid(), RevertToParent, CurrentTime);
  XFlush(XDisplay());
}

void BrowserWindow::ShowPageOfItsOwn(const std::string& html, const std::string& uri) {
  // Noted before the load, since OnLoadChanged compares this address when the document commits.
  own_page_uri_ = uri;
  own_page_pending_ = true;
  webkit_web_view_load_alternate_html(view_, html.c_str(), uri.c_str(), uri.c_str());
}

unsigned long BrowserWindow::xid() const {
  return GDK_WINDOW_XID(gtk_widget_get_window(window_));
}

void BrowserWindow::FollowParent() {
  XErrorTrap trap;
  parent_window_ = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), parent_);
  if (!parent_window_)
    return;
  // Adds the structure events, which report resizing and destruction, to those GDK already selects
  // on the parent.
  gdk_window_set_events(
      parent_window_,
      static_cast<GdkEventMask>(gdk_window_get_events(parent_window_) | GDK_STRUCTURE_MASK));
  gdk_window_add_filter(parent_window_, FilterParentEvent, this);
}

void BrowserWindow::StopFollowingParent() {
  if (!parent_window_)
    return;
  gdk_window_remove_filter(parent_window_, FilterParentEvent, this);
  g_clear_object(&parent_window_);
}

GdkFilterReturn BrowserWindow::FilterParentEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (event->type == ConfigureNotify && event->xconfigure.window == window->parent_) {
    // The browser keeps its offset and fills the rest of the parent: at offset (10, 20), a parent
    // of 800 x 600 gives 790 x 580. The size passed to Attach no longer counts.
    window->SetBounds(window->x_, window->y_, event->xconfigure.width - window->x_,
                      event->xconfigure.height - window->y_);
  } else if (event->type == DestroyNotify && event->xdestroywindow.window == window->parent_) {
    window->parent_ = 0;
  }
  return GDK_FILTER_CONTINUE;
}

void BrowserWindow::OnTitle(WebKitWebView* view, GParamSpec*, gpointer self) {
  const gchar* title = webkit_web_view_get_title(view);
  static_cast<BrowserWindow*>(self)->delegate_->OnTitleChanged(title ? title : "");
}

gboolean BrowserWindow::OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  static_cast<BrowserWindow*>(self)->delegate_->OnUserMessage(message);
  return TRUE;
}

GtkWidget* BrowserWindow::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  WebKitWebView* popup = static_cast<BrowserWindow*>(self)->delegate_->OnCreatePopup(action);
  return popup ? GTK_WIDGET(popup) : nullptr;
}

void BrowserWindow::OnReadyToShow(WebKitWebView*, gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  // Without a parent the window would appear on the desktop as a top-level window of its own.
  if (window->parent_)
    gtk_widget_show_all(window->window_);
}

// Starts the wait afresh, so each redirect gets the full time again.
void BrowserWindow::WatchForAnswer() {
  StopWatchingForAnswer();
  answer_source_ =
      g_timeout_add(static_cast<guint>(CurrentHostSettings().load_answer_ms), OnNoAnswer, this);
}

void BrowserWindow::StopWatchingForAnswer() {
  if (answer_source_)
    g_source_remove(answer_source_);
  answer_source_ = 0;
}

gboolean BrowserWindow::OnNoAnswer(gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  // Cleared before the delegate is called: it may stop the load, and the resulting load-failed
  // signal would otherwise remove this running source.
  window->answer_source_ = 0;
  const gchar* uri = webkit_web_view_get_uri(window->view_);
  window->delegate_->OnLoadUnanswered(uri ? uri : "", CurrentHostSettings().load_answer_ms);
  return G_SOURCE_REMOVE;
}

void BrowserWindow::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
    case WEBKIT_LOAD_REDIRECTED:
      window->WatchForAnswer();
      break;
    case WEBKIT_LOAD_COMMITTED: {
      window->StopWatchingForAnswer();
      window->committed_ = true;
      const gchar* uri = webkit_web_view_get_uri(view);
      // The pending mark serves one commit only. When the user reloads the error page, the next
      // commit at the same address finds it cleared and counts as the site's own document.
      window->own_page_shown_ =
          window->own_page_pending_ && window->own_page_uri_ == (uri ? uri : "");
      window->own_page_pending_ = false;
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      window->StopWatchingForAnswer();
      break;
  }
}

void BrowserWindow::OnCloseSignal(WebKitWebView*, gpointer self) {
  static_cast<BrowserWindow*>(self)->delegate_->OnClose();
}

gboolean BrowserWindow::OnLoadFailedSignal(WebKitWebView*,
                                           WebKitLoadEvent,
                                           gchar* uri,
                                           GError* error,
                                           gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  // The wait ends before the delegate is told, since the delegate may begin another load from that
  // call.
  window->StopWatchingForAnswer();
  return window->delegate_->OnLoadFailed(uri ? uri : "", error);
}

void BrowserWindow::OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<BrowserWindow*>(self)->delegate_->OnWebProcessTerminated();
}

// A window inside another gets no focus from the window manager, so a click takes it. FALSE lets
// the page receive the click too.
gboolean BrowserWindow::OnButtonPress(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<BrowserWindow*>(self)->Focus();
  return FALSE;
}

// The window is already hidden while closing, so nobody could answer the question. Other dialogs,
// and those of a browser that is not closing, are left to the engine.
gboolean BrowserWindow::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (!static_cast<BrowserWindow*>(self)->closing_ ||
      webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    return FALSE;
  webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  return TRUE;
}

}  // namespace webhost
