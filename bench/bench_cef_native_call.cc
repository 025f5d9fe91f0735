// The cost of one page call of a bound native function that returns a string:
// through the layer (CefV8Handler, which also sees the receiver) against a
// bare engine native function in the same context. Prints the ratio of the
// best of several runs each; the goal is at most 2x.

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <jsc/jsc.h>

#include "bench/support/goal.h"
#include "include/cef_v8.h"
#include "platform/cef/src/v8_impl.h"
#include "platform/cef/standalone/standalone_host.h"

namespace {

constexpr int kCallsPerRun = 1000;
// Other work on the machine only slows a run down: the best run counts.
constexpr int kRepetitions = 5;

class VersionHandler : public CefV8Handler {
 public:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    retval = CefV8Value::CreateString("1.2.3");
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(VersionHandler);
};

JSCValue* BareVersion(GPtrArray* args, gpointer) {
  return jsc_value_new_string(jsc_context_get_current(), "1.2.3");
}

struct Page {
  cef_standalone::StandaloneHost host;
  CefRefPtr<CefFrame> frame;
  JSCContext* js = nullptr;

  Page() {
    frame = host.CreateBrowser()->GetMainFrame();
    CefRefPtr<CefV8Context> context = host.LoadDocument(frame);
    context->Enter();
    CefRefPtr<CefV8Value> global = context->GetGlobal();
    global->SetValue("layerVersion", CefV8Value::CreateFunction("getVersion", new VersionHandler()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    js = cef_internal::V8ContextImpl::Unwrap(context)->js();
    JSCValue* bare = jsc_value_new_function_variadic(js, "bareVersion", G_CALLBACK(BareVersion),
                                                     nullptr, nullptr, JSC_TYPE_VALUE);
    jsc_context_set_value(js, "bareVersion", bare);
    g_object_unref(bare);
    context->Exit();
  }

  void Run(benchmark::State& state, const char* function) {
    const std::string loop = "(function () { var s; for (var i = 0; i < " +
                             std::to_string(kCallsPerRun) + "; ++i) s = " + function +
                             "(); return s; })()";
    for (auto _ : state) {
      JSCValue* result = jsc_context_evaluate(js, loop.c_str(), -1);
      benchmark::DoNotOptimize(result);
      g_object_unref(result);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  }
};

Page* g_page = nullptr;

void BM_BareEngineCall(benchmark::State& state) {
  g_page->Run(state, "bareVersion");
}
BENCHMARK(BM_BareEngineCall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

void BM_LayerCall(benchmark::State& state) {
  g_page->Run(state, "layerVersion");
}
BENCHMARK(BM_LayerCall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

// Keeps each benchmark's best time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration)
        continue;
      const std::string name = run.run_name.function_name;
      const double time = run.GetAdjustedRealTime();
      if (!seconds_.count(name) || time < seconds_[name])
        seconds_[name] = time;
    }
  }
  double Get(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Page page;
  g_page = &page;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.Get("BM_BareEngineCall");
  const double layer = reporter.Get("BM_LayerCall");
  if (bare > 0 && layer > 0) {
    const double ratio = layer / bare;
    std::printf("per call: bare %.3f us, layer %.3f us, ratio %.2fx (goal <= 2x) %s\n",
                bare / kCallsPerRun, layer / kCallsPerRun, ratio, bench::Verdict(ratio <= 2));
  }
  g_page = nullptr;
  return 0;
}
