#ifndef PLATFORM_WEBHOST_BROWSER_WINDOW_H_
#define PLATFORM_WEBHOST_BROWSER_WINDOW_H_

#include <webkit2/webkit2.h>

#include <string>

namespace webhost {

// One web view in an undecorated GTK window that is reparented into a native
// X11 view of the client and follows its size. GUI thread only.
class BrowserWindow {
 public:
  class Delegate {
   public:
    virtual void OnTitleChanged(const std::string& title) = 0;
    virtual void OnUserMessage(WebKitUserMessage* message) = 0;
    // A page asks for a new window: a new related view, or null to refuse.
    virtual WebKitWebView* OnCreatePopup(WebKitNavigationAction* action) = 0;
    // The page has agreed to close (or closed itself).
    virtual void OnClose() = 0;
    // A main-frame load failed; answer whether the engine's error page is
    // to be suppressed.
    virtual bool OnLoadFailed(const std::string& uri, const GError* error) = 0;
    // A main-frame load got no answer within `timeout_ms`; it still runs.
    virtual void OnLoadUnanswered(const std::string& uri, int timeout_ms) = 0;
    virtual void OnWebProcessTerminated() = 0;

   protected:
    ~Delegate() = default;
  };

  // Takes `view` (a fresh, floating web view). parent may be 0: the window
  // then stays unshown until Attach.
  BrowserWindow(WebKitWebView* view, Delegate* delegate);
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  WebKitWebView* view() const { return view_; }

  // Shows the window inside `parent` at (x, y) with the given size in
  // physical pixels. False when the parent is no window.
  bool Attach(unsigned long parent, int x, int y, int width, int height);
  // Takes the window out of its parent, so that the parent may be destroyed.
  void Detach();
  void SetBounds(int x, int y, int width, int height);
  // Draws the page at the device scale of the client's window that holds it
  // (its device pixel ratio, rounded to a whole scale of at least 1). The
  // engine keeps one scale for the whole display, so every browser window
  // of the process takes the last one set.
  static void SetDeviceScale(float ratio);
  // Gives the page the keyboard.
  void Focus();
  // While closing, a before-unload question is answered "leave".
  void set_closing(bool closing) { closing_ = closing; }
  unsigned long xid() const;
  // A document has been committed since the window was made.
  bool has_committed_page() const { return committed_; }
  // Shows `html` as the document of `uri`, so that a reload asks for `uri`.
  void ShowPageOfItsOwn(const std::string& html, const std::string& uri);
  // The document shown is one that ShowPageOfItsOwn gave.
  bool shows_page_of_its_own() const { return own_page_shown_; }

 private:
  static void OnTitle(WebKitWebView* view, GParamSpec* spec, gpointer self);
  static gboolean OnMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void OnReadyToShow(WebKitWebView* view, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void OnCloseSignal(WebKitWebView* view, gpointer self);
  static gboolean OnLoadFailedSignal(WebKitWebView* view,
                                     WebKitLoadEvent event,
                                     gchar* uri,
                                     GError* error,
                                     gpointer self);
  static gboolean OnNoAnswer(gpointer self);
  static void OnTerminated(WebKitWebView* view,
                           WebKitWebProcessTerminationReason reason,
                           gpointer self);
  static gboolean OnButtonPress(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static GdkFilterReturn FilterParentEvent(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  void FollowParent();
  void StopFollowingParent();
  // Main-frame loads must commit within the host's answer time.
  void WatchForAnswer();
  void StopWatchingForAnswer();

  Delegate* delegate_;
  WebKitWebView* view_;
  GtkWidget* window_;
  GdkWindow* parent_window_ = nullptr;
  unsigned long parent_ = 0;
  int x_ = 0;
  int y_ = 0;
  bool closing_ = false;
  bool committed_ = false;
  guint answer_source_ = 0;
  std::string own_page_uri_;
  bool own_page_pending_ = false;
  bool own_page_shown_ = false;
};

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_BROWSER_WINDOW_H_
