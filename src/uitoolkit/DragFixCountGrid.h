#pragma once
// A view component over a recycling grid of coloured, numbered cells, turning the pointer
// into grid operations: click, long touch, drag, two-finger pinch and mouse-wheel zoom. It
// only reports them; its owner reacts (MoveGird on the grid, DoScale, colouring cells).
//
// Grid space has its origin at the view's pivot, which must be at the centre. The press
// must start on the view itself: a child that catches pointer hits (a cell view with a
// raycast target) blocks the grid. A press is decided once: moving more than 1 % of the
// screen width makes it a drag; held still past 0.3 s of real time, a long touch; a second
// finger while still undecided, a pinch; released undecided, a click. With the event
// system disabled (the game's input lock) no press starts.
//
// The engine has no cameras: screen pixels are the canvas' world units, so screen points
// map straight into the view's local space. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "uitoolkit/SuperGird.h"
#include "vantor/assets/Material.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Graphic.h"

enum class GridOpreationType { None = 0, Scale = 1, LongTouch = 2, Click = 3, Drag = 4 };

// A grid cell with a view: a rectangle node whose first child carries the number text and
// which carries the box image. Every operation does nothing when the part it touches is
// missing or gone.
class ColorGridNode : public GridNode {
 public:
  vantor::Ref<vantor::Node> obj;
  vantor::Ref<vantor::Text> text;
  vantor::Ref<vantor::Image> image;

  void Init(vantor::Node* touchObj);
  void UpdateTouchObjPos();
  void UpdateText();
  // Font size = half the cell width, to the nearest integer (halves to the even one).
  void ScaleText(float value);
  void SetText(const std::string& value);
  void SetColor(vantor::Color color);
  void ShowHiddenText(bool isShow);
  // The box outline is the image's material at Init; hiding it leaves the default material.
  void ShowHiddenBox(bool isShow);

 private:
  std::shared_ptr<vantor::Material> _boxMaterial;
  int _textStartSize = 0;
};

class DragFixCountGrid : public vantor::Component, public ISupuerGridDataCtrl, public vantor::IScrollHandler {
 public:
  using Grid = SuperGird<ColorGridNode>;

  std::unique_ptr<Grid> grid;  // none until CreateGrid
  vantor::Ref<vantor::Node> nodeTemplate;
  int dataHoriCount = 0;
  int dataVertCount = 0;
  float nodeStartWidth = 0;
  float nodeStartHeight = 0;
  float nowScale = 1;

  // Events; each may be unset.
  std::function<void(vantor::Vector3)> onGridOpreationStart;  // pointer, screen pixels
  std::function<void(vantor::Vector3)> onGridDrag;            // step, view-local units
  std::function<void(vantor::Vector3)> onClickGrid;           // view-local point
  std::function<void(vantor::Vector3)> onLongTochGrid;        // view-local point
  std::function<void(float)> onScaleGrid;                     // distance / start distance
  std::function<void(float)> onScroll;                        // zoom factor
  std::function<void(GridOpreationType)> onGridOpretionOver;
  std::function<void(ColorGridNode*)> onGridNodeCreate;
  std::function<void(ColorGridNode*)> onGridNodeUpdateDataIndex;

  // Makes the grid over the view's extent with this component as its data controller.
  // Cells copy `nodeTemplate` (a node kept elsewhere in the panel) under this node; without
  // a template they have no view.
  void CreateGrid(vantor::Node* nodeTemplate, int dataHoriCount, int dataVertCount, float nodeWith,
                  float nodeHeight, int startDataIndex, vantor::Vector3 startPos);
  void UpdateGrid(vantor::Vector3 startPos, int startDataIndex, float gridNodeWidth, float gridNodeHeight);
  void DoScale(float value);
  ColorGridNode* GetNodeByPos(vantor::Vector3 pos) const;
  // World position of the view of the cell with that data index; zero when none has it.
  vantor::Vector3 GetPosByDataIndex(int dataIndex) const;

  vantor::Node* panleRect() const { return _viewRect.Get(); }
  GridActiveSize activeSize() const { return _activeSize; }
  bool gridIsCreated() const { return _gridIsCreated; }
  vantor::Vector3 rectLeftUpPos() const;
  GridOpreationType opreationType() const { return _opreationType; }
  vantor::Vector3 nowSpeed() const { return _nowSpeed; }

  // --- the grid's data controller ---
  void DoCreateNode(GridNode* node) override;
  void DoChangeDataIndex(GridNode* node) override;
  void DoMoveNode(GridNode* node) override;
  bool NeedDrawGrid(GridNode* node) override;
  void DoRebuildGird(GridNode* node) override;

  void Start() override;
  void Update() override;
  void OnScroll(vantor::PointerEventData& eventData) override;

  // Zoom factor of a wheel step: 1 + dy/5 up, 1 - |dy|/(|dy| + 4) down.
  static float ScrollFactor(float dy);

  static void RegisterType();

  static constexpr float _pointerDownTimeIsLongToch = 0.3f;

 private:
  void MeasureView();
  void DragStep(vantor::Vector2 pointer);
  void LongTouchStep(vantor::Vector2 pointer);
  vantor::Vector3 ScreenToViewLocal(vantor::Vector2 screen) const;
  void SizeView(ColorGridNode* cell) const;

  bool _gridIsCreated = false;
  bool _measured = false;
  vantor::Ref<vantor::Node> _viewRect;
  GridActiveSize _activeSize;
  GridOpreationType _opreationType = GridOpreationType::None;
  vantor::Vector2 _pointerStartPos;
  vantor::Vector3 _pointerLastFrmaePos;
  bool _isWaitPointerUp = false;
  float _pointerDownTime = 0;
  float _scaleStartDistance = 0;
  float _scrennWidthMiss = 0;
  vantor::Vector3 _nowSpeed;
};

// Shows or hides a box outline by swapping the material of its node's image.
class DrawBoxLine : public vantor::Component {
 public:
  vantor::Ref<vantor::Image> image;  // looked up on its own node when first needed
  std::shared_ptr<vantor::Material> boxlineMatri;

  void SetBoxlineMatri(std::shared_ptr<vantor::Material> material, bool isShow = false);
  void ShowBoxLine();
  void ClearnBoxLine();
  // The outline shader keeps its width steady while the grid zooms through "_ScaleRate".
  void UpdateScaleRate(float rate);

  static void RegisterType();

 private:
  vantor::Image* Img();
};
