/*
 * Installs the helper's real module for a test and lets the test treat a page's scripts as
 * blocking calls. UseRealHelper must run before the web process starts, since that process takes
 * its data folder from the environment it inherits. E2eBrowser embeds a native window in a Qt
 * widget and passes its id to the handler, whose notifications go to the RecordingObserver.
 * Evaluate pumps events until its script has answered, and WaitFor repeats it until the answer
 * matches.
 */
#include "tests/e2e/e2e_browser.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/webhost/browser_host.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept as the
// name.
std::string ModuleName() {
  const std::string path = QUORVAT_TEST_HELPER_MODULE;
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

bool UseRealHelper(const webhost_test::HostEnvironment& env) {
  webhost::HostSettings settings = env.settings();
  // The helper finds its configuration relative to its module's own folder.
  settings.helper_dir =
      env.dir().Path("bundle/Contents/Frameworks/QUORVAT Helper.app/Contents/MacOS");
  const std::string module = settings.helper_dir + "/" + ModuleName();
  g_mkdir_with_parents(settings.helper_dir.c_str(), 0700);
  // A hard link cannot cross file systems, so the contents are copied when it fails. The existence
  // check below covers both ways.
  if (link(QUORVAT_TEST_HELPER_MODULE, module.c_str()) != 0)
    test_support::WriteFile(module, test_support::ReadFile(QUORVAT_TEST_HELPER_MODULE));
  if (!test_support::Exists(module))
    return false;
  webhost::SetHostSettings(settings);
  // The web process inherits it: the helper's data folder is the browser's.
  return setenv("XDG_DATA_HOME", settings.data_home.c_str(), 1) == 0;
}

void RecordingObserver::notify(int type, void* data) {
  types.push_back(type);
  // The type number decides what data points to: an int for the process id, a C string for the
  // title. Both are copied into the vectors.
  if (type == webhost::kNotifyRenderProcessId)
    render_process_ids.push_back(*static_cast<int*>(data));
  if (type == webhost::kNotifyTitleChanged)
    titles.push_back(static_cast<const char*>(data));
}

int RecordingObserver::Count(int type) const {
  return static_cast<int>(std::count(types.begin(), types.end(), type));
}

// The native window is created before its id is passed on. The container takes ownership of it, so
// it goes with top_ and is not deleted here.
E2eBrowser::E2eBrowser(const std::string& url, int width, int height) : native_(new QWindow()) {
  top_.resize(width, height);
  native_->create();
  QWidget* container = QWidget::createWindowContainer(native_, &top_);
  container->setGeometry(0, 0, width, height);
  top_.show();
  handler_ = std::make_unique<CefSimplehandler>(reinterpret_cast<void*>(native_->winId()), 0, 0,
                                                width, height, url.c_str());
  handler_->RegisterObserver(&observer_);
}

// Detaching first keeps notifications sent during the handler's teardown away from the observer.
// Members are then destroyed in reverse order, the handler before the windows it was given.
E2eBrowser::~E2eBrowser() {
  handler_->RegisterObserver(nullptr);
}

std::string E2eBrowser::Evaluate(const std::string& script) {
  struct Out {
    std::string text;
    bool done = false;
  };
  // Shared with the completion, which may come after a time-out.
  auto out = std::make_shared<Out>();
  webkit_web_view_evaluate_javascript(
      handler_->host()->view(), script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the heap copy of the shared pointer made for this call, which keeps the
        // result alive even if Evaluate has already returned.
        std::unique_ptr<std::shared_ptr<Out>> out(static_cast<std::shared_ptr<Out>*>(data));
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        // A failed script and an undefined value both end as an empty text; scripts that must tell
        // undefined apart wrap their value in String().
        gchar* text =
            value && !jsc_value_is_undefined(value) ? jsc_value_to_string(value) : nullptr;
        (*out)->text = text ? text : "";
        g_free(text);
        g_clear_object(&value);
        (*out)->done = true;
      },
      new std::shared_ptr<Out>(out));
  webhost_test::PumpUntil([&] { return out->done; });
  return out->text;
}

bool E2eBrowser::WaitFor(const std::string& script, const std::string& expected, int timeout_ms) {
  std::string last;
  const bool found = webhost_test::PumpUntil(
      [&] {
        last = Evaluate(script);
        // Pauses between attempts while still serving events, so the page can make progress.
        if (last != expected)
          webhost_test::PumpFor(20);
        return last == expected;
      },
      timeout_ms);
  return found;
}

}  // namespace e2e
