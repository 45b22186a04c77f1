/*
 * Shows a data grid through cells cloned from a template and turns pointer input on it into
 * gestures. The Grid object keeps the layout and is given this component, whose Do methods bring a
 * cell's view into line with its position, size and index. Update is a small state machine: a
 * press on the node opens an operation, movement, time or a second finger settles its type, and
 * the release closes it. Box outlines are shown by exchanging an image's material.
 */
#include "uitoolkit/DragFixCountGrid.h"

#include <climits>
#include <cmath>
#include <utility>

#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"

// ---------------------------------------------------------------- ColorGridNode

void ColorGridNode::Init(vantor::Node* touchObj) {
  obj = vantor::Ref<vantor::Node>(touchObj);
  if (!touchObj) return;
  touchObj->SetLocalPosition(pos);
  // The label is looked for on the first child only; without one the text methods of this cell do
  // nothing.
  if (touchObj->childCount() > 0)
    text = vantor::Ref<vantor::Text>(touchObj->GetChild(0)->GetComponent<vantor::Text>());
  if (vantor::Text* t = text.Get()) {
    t->text = std::to_string(dataIndex);
    _textStartSize = t->fontSize;
  }
  image = vantor::Ref<vantor::Image>(touchObj->GetComponent<vantor::Image>());
  // Remembered so that ShowHiddenBox can put the material back after hiding.
  if (vantor::Image* img = image.Get()) _boxMaterial = img->material;
}

void ColorGridNode::UpdateTouchObjPos() {
  if (vantor::Node* view = obj.Get()) view->SetLocalPosition(pos);
}

void ColorGridNode::UpdateText() {
  if (vantor::Text* t = text.Get()) t->text = std::to_string(dataIndex);
}

// The scale argument is unused: the font size is half the cell's current width, so width must be
// set first. A width of 41 gives 20.5 and size 20, a width of 43 gives 21.5 and size 22.
void ColorGridNode::ScaleText(float) {
  vantor::Text* t = text.Get();
  if (!t) return;
  const double size = std::nearbyint(static_cast<double>(width) * 0.5);  // ties to even
  if (!std::isfinite(size)) return;
  // Clamped before the cast, since converting a double outside the range of int is undefined.
  t->fontSize = size > INT_MAX ? INT_MAX : size < INT_MIN ? INT_MIN : static_cast<int>(size);
}

void ColorGridNode::SetText(const std::string& value) {
  if (vantor::Text* t = text.Get()) t->text = value;
}

void ColorGridNode::SetColor(vantor::Color color) {
  if (vantor::Image* img = image.Get()) img->color = color;
}

void ColorGridNode::ShowHiddenText(bool isShow) {
  if (vantor::Text* t = text.Get()) t->node()->SetActive(isShow);
}

void ColorGridNode::ShowHiddenBox(bool isShow) {
  // Hiding takes away only the material; the image stays active and keeps its colour.
  if (vantor::Image* img = image.Get()) img->material = isShow ? _boxMaterial : nullptr;
}

// ---------------------------------------------------------------- DragFixCountGrid

void DragFixCountGrid::MeasureView() {
  _viewRect = vantor::Ref<vantor::Node>(node());
  const vantor::Vector2 size = node()->rectSize();
  // Edges are measured from the middle of the node, in the order top, bottom, left, right: a view
  // of 800 by 600 gives 300, -300, -400 and 400.
  _activeSize = GridActiveSize(size.y / 2, -size.y / 2, -size.x / 2, size.x / 2);
  _measured = true;
}

void DragFixCountGrid::Start() {
  // One percent of the screen width, 10.8 pixels on a screen of 1080, is how far a pointer must
  // travel before it counts as moved.
  _scrennWidthMiss = static_cast<float>(vantor::Screen::width()) * 0.01f;
  MeasureView();
}

void DragFixCountGrid::CreateGrid(vantor::Node* nodeTemplate_, int dataHoriCount_, int dataVertCount_,
                                  float nodeWith, float nodeHeight, int startDataIndex,
                                  vantor::Vector3 startPos) {
  // A grid made before the component started still covers the view.
  if (!_measured) MeasureView();
  nodeTemplate = vantor::Ref<vantor::Node>(nodeTemplate_);
  dataHoriCount = dataHoriCount_;
  dataVertCount = dataVertCount_;
  // Kept as the base for DoScale, which passes these sizes along with each scale value.
  nodeStartWidth = nodeWith;
  nodeStartHeight = nodeHeight;
  // Replaces any earlier grid, so cell pointers obtained from that one must not be used
  // afterwards.
  grid = std::make_unique<Grid>(this, dataHoriCount, dataVertCount);
  grid->SetGridData(_activeSize, nodeWith, nodeHeight, startPos, startDataIndex);
  grid->CreateGridNodes();
  _gridIsCreated = true;
}

void DragFixCountGrid::UpdateGrid(vantor::Vector3 startPos, int startDataIndex, float gridNodeWidth,
                                  float gridNodeHeight) {
  if (grid) grid->RebuildGrid(startPos, startDataIndex, gridNodeWidth, gridNodeHeight);
}

void DragFixCountGrid::DoScale(float value) {
  // Stored even when no grid exists yet.
  nowScale = value;
  if (grid) grid->DoScale(value, nodeStartWidth, nodeStartHeight);
}

ColorGridNode* DragFixCountGrid::GetNodeByPos(vantor::Vector3 pos) const {
  return grid ? grid->GetNodeByPos(pos) : nullptr;
}

vantor::Vector3 DragFixCountGrid::GetPosByDataIndex(int dataIndex) const {
  ColorGridNode* cell = grid ? grid->GetNodeByDataIndex(dataIndex) : nullptr;
  vantor::Node* view = cell ? cell->obj.Get() : nullptr;
  // Zero stands for "no such cell or no view", and cannot be told from a cell that really sits at
  // zero.
  return view ? view->position() : vantor::Vector3::zero();
}

vantor::Vector3 DragFixCountGrid::rectLeftUpPos() const {
  vantor::Node* view = _viewRect.Get();
  const vantor::Vector2 size = view ? view->rectSize() : vantor::Vector2{};
  // In the view's own coordinates, from its middle: 800 by 600 gives (-400, 300).
  return {-size.x / 2, size.y / 2, 0};
}

void DragFixCountGrid::SizeView(ColorGridNode* cell) const {
  vantor::Node* view = cell->obj.Get();
  if (!view) return;
  vantor::RectTransform::SetSizeWithCurrentAnchors(*view, vantor::RectTransform::Axis::Horizontal,
                                                   cell->width);
  vantor::RectTransform::SetSizeWithCurrentAnchors(*view, vantor::RectTransform::Axis::Vertical,
                                                   cell->height);
}

void DragFixCountGrid::DoCreateNode(GridNode* node_) {
  auto* cell = dynamic_cast<ColorGridNode*>(node_);
  vantor::Node* tmpl = nodeTemplate.Get();
  // Without a template the cell stays without a view, and its view methods do nothing.
  if (!cell || !tmpl) return;
  vantor::Node* view = vantor::Instantiate(tmpl, node(), false);
  // Init comes first because sizing and text scaling work on the references it fills. The callback
  // runs last and so receives a finished cell.
  cell->Init(view);
  SizeView(cell);
  cell->ScaleText(nowScale);
  if (onGridNodeCreate) onGridNodeCreate(cell);
}

void DragFixCountGrid::DoChangeDataIndex(GridNode* node_) {
  auto* cell = dynamic_cast<ColorGridNode*>(node_);
  if (!cell) return;
  cell->UpdateTouchObjPos();
  cell->UpdateText();
  // Called after the index was written, so a listener can replace the number with its own text.
  if (onGridNodeUpdateDataIndex) onGridNodeUpdateDataIndex(cell);
}

void DragFixCountGrid::DoMoveNode(GridNode* node_) {
  if (auto* cell = dynamic_cast<ColorGridNode*>(node_)) cell->UpdateTouchObjPos();
}

bool DragFixCountGrid::NeedDrawGrid(GridNode*) {
  return true;
}

void DragFixCountGrid::DoRebuildGird(GridNode* node_) {
  auto* cell = dynamic_cast<ColorGridNode*>(node_);
  if (!cell) return;
  // The cell's new width and height are applied to the existing view; nothing is cloned again.
  SizeView(cell);
  if (vantor::Node* view = cell->obj.Get()) view->SetLocalPosition(cell->pos);
  cell->ScaleText(nowScale);
  // A rebuild may renumber the cells (UpdateGrid with another start): the shown number follows.
  cell->UpdateText();
  if (onGridNodeUpdateDataIndex) onGridNodeUpdateDataIndex(cell);
}

vantor::Vector3 DragFixCountGrid::ScreenToViewLocal(vantor::Vector2 screen) const {
  vantor::Vector2 local;
  vantor::RectTransformUtility::ScreenPointToLocalPointInRectangle(*node(), screen, local);
  return {local.x, local.y, 0};
}

// Turns a wheel step into a zoom factor, 1 for no movement. Upward it grows evenly, 5 giving 2;
// downward it falls towards 0 without turning negative, -4 giving 1 - 4/8 = 0.5.
float DragFixCountGrid::ScrollFactor(float dy) {
  if (dy > 0) return 1 + dy / 5;
  const float a = std::fabs(dy);
  return 1 - a / (a + 4);
}

namespace {

// The primary pointer: the first touch while fingers are down, else the mouse.
vantor::Vector2 PointerPosition() {
  if (vantor::Input::touchCount() > 0) return vantor::Input::GetTouch(0).position;
  return vantor::Input::mousePosition().xy();
}

bool PointerWentDown() {
  if (vantor::Input::GetMouseButtonDown(0)) return true;
  // Only the first touch is asked, matching PointerPosition.
  return vantor::Input::touchCount() > 0 && vantor::Input::GetTouch(0).phase == vantor::TouchPhase::Began;
}

bool PointerWentUp() {
  if (vantor::Input::GetMouseButtonUp(0)) return true;
  if (vantor::Input::touchCount() == 0) return false;
  const vantor::TouchPhase phase = vantor::Input::GetTouch(0).phase;
  return phase == vantor::TouchPhase::Ended || phase == vantor::TouchPhase::Canceled;
}

float Length(vantor::Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

bool Moved(const vantor::Touch& t) {
  return t.phase == vantor::TouchPhase::Moved;
}

}  // namespace

// While no press is held it only looks for one. Afterwards each frame first advances the current
// operation and then checks for the release, so movement in the release frame still counts.
void DragFixCountGrid::Update() {
  const vantor::Vector2 pointer = PointerPosition();
  if (!_isWaitPointerUp) {
    if (!PointerWentDown()) return;
    vantor::EventSystem* events = vantor::EventSystem::current();
    if (!events || !events->enabled()) return;
    const std::vector<vantor::RaycastResult> hits = events->Raycast(pointer);
    // The node itself must be the topmost hit: a press on anything drawn over it opens no
    // operation.
    if (hits.empty() || hits.front().gameObject.Get() != node()) return;
    _isWaitPointerUp = true;
    // In screen pixels for now, to be compared with the movement threshold.
    _pointerStartPos = pointer;
    _pointerDownTime = vantor::Time::realtimeSinceStartup();
    if (onGridOpreationStart) onGridOpreationStart({pointer.x, pointer.y, 0});
    return;
  }

  const int touches = vantor::Input::touchCount();
  switch (_opreationType) {
    case GridOpreationType::Drag:
      DragStep(pointer);
      break;
    case GridOpreationType::None:
      // The type is chosen only from None, so a second finger put down during a drag or long touch
      // does not start scaling.
      if (touches < 2) {
        if (Length(pointer - _pointerStartPos) > _scrennWidthMiss) {
          _opreationType = GridOpreationType::Drag;
          // From here the start position is in view coordinates, the unit DragStep subtracts in;
          // keeping pixels would make the first step jump.
          _pointerStartPos = ScreenToViewLocal(pointer).xy();
        } else if (vantor::Time::realtimeSinceStartup() - _pointerDownTime > _pointerDownTimeIsLongToch) {
          // Reached only while the pointer has stayed within the threshold for the whole waiting
          // time.
          _opreationType = GridOpreationType::LongTouch;
        }
      } else {
        _opreationType = GridOpreationType::Scale;
        _scaleStartDistance =
            Length(vantor::Input::GetTouch(0).position - vantor::Input::GetTouch(1).position);
        // Skips the release check for this frame.
        return;
      }
      break;
    case GridOpreationType::LongTouch:
      LongTouchStep(pointer);
      break;
    case GridOpreationType::Scale:
      if (touches >= 2) {
        const vantor::Touch a = vantor::Input::GetTouch(0), b = vantor::Input::GetTouch(1);
        if (Moved(a) || Moved(b)) {
          const float distance = Length(a.position - b.position);
          // Two fingers that began on one spot give no ratio yet: the first spread is the start.
          if (!(_scaleStartDistance > 0)) {
            _scaleStartDistance = distance;
          } else if (onScaleGrid) {
            // The ratio is against the first distance, not the previous frame: fingers starting
            // 100 apart report 1.5 at 150 and 2 at 200.
            onScaleGrid(distance / _scaleStartDistance);
          }
        }
      }
      break;
    case GridOpreationType::Click:
      break;
  }

  if (!PointerWentUp()) return;
  // Still undecided at the release means a short press that hardly moved, which is a click.
  if (_opreationType == GridOpreationType::None) {
    _opreationType = GridOpreationType::Click;
    if (onClickGrid) onClickGrid(ScreenToViewLocal(pointer));
  }
  _isWaitPointerUp = false;
  // The type is saved and the state reset before the callback, so a listener finds the component
  // ready for the next press.
  const GridOpreationType over = _opreationType;
  _opreationType = GridOpreationType::None;
  if (onGridOpretionOver) onGridOpretionOver(over);
}

void DragFixCountGrid::DragStep(vantor::Vector2 pointer) {
  const vantor::Vector2 local = ScreenToViewLocal(pointer).xy();
  const vantor::Vector2 step = local - _pointerStartPos;
  // The start moves along, so each call reports only the newest step: from (10, 5) to (14, 5)
  // gives (4, 0).
  _pointerStartPos = local;
  _nowSpeed = {step.x, step.y, 0};
  if (onGridDrag) onGridDrag(_nowSpeed);
}

void DragFixCountGrid::LongTouchStep(vantor::Vector2 pointer) {
  // Compared with the last reported position, so small moves add up: with a threshold of 10.8,
  // straight steps of 4 pixels report at the third, 12 pixels away.
  if (Length(pointer - _pointerLastFrmaePos.xy()) < _scrennWidthMiss) return;
  _pointerLastFrmaePos = {pointer.x, pointer.y, 0};
  if (onLongTochGrid) onLongTochGrid(ScreenToViewLocal(pointer));
}

void DragFixCountGrid::OnScroll(vantor::PointerEventData& eventData) {
  if (onScroll) onScroll(ScrollFactor(eventData.scrollDelta.y));
}

void DragFixCountGrid::RegisterType() {
  vantor::TypeRegistry::Register<DragFixCountGrid>("DragFixCountGrid")
      .Field("nodeTemplate", &DragFixCountGrid::nodeTemplate)
      .Field("dataHoriCount", &DragFixCountGrid::dataHoriCount)
      .Field("dataVertCount", &DragFixCountGrid::dataVertCount)
      .Field("nodeStartWidth", &DragFixCountGrid::nodeStartWidth)
      .Field("nodeStartHeight", &DragFixCountGrid::nodeStartHeight);
}

// ---------------------------------------------------------------- DrawBoxLine

vantor::Image* DrawBoxLine::Img() {
  // Looked up on first use and again whenever the reference is empty.
  if (!image) image = vantor::Ref<vantor::Image>(GetComponent<vantor::Image>());
  return image.Get();
}

void DrawBoxLine::SetBoxlineMatri(std::shared_ptr<vantor::Material> material, bool isShow) {
  // Stored even when not shown, ready for a later ShowBoxLine.
  boxlineMatri = std::move(material);
  if (isShow) ShowBoxLine();
}

void DrawBoxLine::ShowBoxLine() {
  vantor::Image* img = Img();
  // The image shares this material and gets no copy, so a change made through the image shows
  // wherever else the material is used.
  if (img && boxlineMatri) img->material = boxlineMatri;
}

void DrawBoxLine::ClearnBoxLine() {
  // boxlineMatri is kept, so ShowBoxLine can bring the outline back.
  if (vantor::Image* img = Img()) img->material = nullptr;
}

void DrawBoxLine::UpdateScaleRate(float rate) {
  vantor::Image* img = Img();
  // Writes to the material the image carries now, so after ClearnBoxLine the rate is dropped.
  if (img && img->material) img->material->SetFloat("_ScaleRate", rate);
}

void DrawBoxLine::RegisterType() {
  vantor::TypeRegistry::Register<DrawBoxLine>("DrawBoxLine")
      .Field("image", &DrawBoxLine::image)
      .Field("boxlineMatri", &DrawBoxLine::boxlineMatri)
      .Method("ShowBoxLine", &DrawBoxLine::ShowBoxLine)
      .Method("ClearnBoxLine", &DrawBoxLine::ClearnBoxLine);
}
