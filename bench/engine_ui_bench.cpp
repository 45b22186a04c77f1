// Instantiating a 200-node panel template (an image and a text on every node, a button on
// every fourth, references wired across the tree), and destroying the copy again.
#include <benchmark/benchmark.h>

#include <string>

#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/EventSystem.h"

namespace {

// Builds a panel as JSON text and measures parsing it, instantiating it and raycasting over one
// copy. Rows supplies the comma-separated children that PanelJson wraps in groups, and the three
// benchmarks parse that same text. Row names repeat from group to group, so a row is unique only
// within its parent.
std::string Rows(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    std::string name = "Row" + std::to_string(i);
    // Row 3 sits at y = -120. The components array is left open here so that a button can still be
    // appended.
    s += R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [400, 40], "anchoredPosition": [0, )" +
         std::to_string(-40 * i) +
         R"(]}, "components": [{"type": "Image", "color": "#80FF80FF"}, {"type": "Text", "text": ")" + name +
         R"(", "fontSize": 20, "raycastTarget": false})";
    // With 21 rows, indexes 0, 4, 8, 12, 16 and 20 get a button: 6 in each group, 54 in the panel.
    if (i % 4 == 0) s += R"(, {"type": "Button", "targetGraphic": "."})";
    s += "]}";
  }
  return s;
}

// 1 root + 9 groups of (1 group node + 21 rows) + 1 footer = 200 nodes.
std::string PanelJson() {
  std::string groups;
  for (int g = 0; g < 9; ++g) {
    if (g) groups += ",";
    groups += R"({"name": "Group)" + std::to_string(g) +
              R"(", "components": [{"type": "CanvasGroup"}], "children": [)" + Rows(21) + "]}";
  }
  // The ScrollRect names Group0 as its content, so the first group's name must stay in step with
  // the loop above.
  return R"({"name": "BigPanel", "components": [{"type": "Image"}, {"type": "ScrollRect", "content": "Group0", "viewport": "."}],
             "children": [)" +
         groups + R"(, {"name": "Footer", "components": [{"type": "Text", "text": "end"}]}]})";
}

void BM_InstantiateTemplate200(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  auto tmpl = vantor::NodeTemplate::Parse(PanelJson(), "bench");
  // Stops the run if the JSON helpers change the size, since the benchmark's name and its counter
  // both state 200.
  if (!tmpl || tmpl->nodeCount() != 200) {
    state.SkipWithError("template did not parse to 200 nodes");
    return;
  }
  for (auto _ : state) {
    vantor::Node* n = vantor::Instantiate(tmpl, root);
    benchmark::DoNotOptimize(n);
    // Only Instantiate is timed. The copy is destroyed and a frame stepped off the clock, so
    // copies do not pile up under the root.
    state.PauseTiming();
    vantor::DestroyImmediate(n);
    driver.Step(1);
    state.ResumeTiming();
  }
  state.counters["nodes"] = 200;
}
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

void BM_ParseTemplate200(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  std::string json = PanelJson();
  // The parsed result is a temporary, so its release is timed along with the parse.
  for (auto _ : state) benchmark::DoNotOptimize(vantor::NodeTemplate::Parse(json, "bench"));
}
BENCHMARK(BM_ParseTemplate200)->Unit(benchmark::kMicrosecond);

void BM_RaycastOver200Nodes(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  auto tmpl = vantor::NodeTemplate::Parse(PanelJson(), "bench");
  vantor::Instantiate(tmpl, root);
  auto* es = vantor::EventSystem::current();
  for (auto _ : state) benchmark::DoNotOptimize(es->Raycast({540, 960}));
}
BENCHMARK(BM_RaycastOver200Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
