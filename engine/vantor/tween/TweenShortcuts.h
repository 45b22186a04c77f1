#pragma once
// Node tweens: world and local moves (all axes or one), scales, turns about z and rect
// moves. Each targets its node: DOTween::Kill(node) stops it, and it stops silently when the
// node is destroyed. A null node gives an empty handle and a warning.
//
// Turns tween the angle as a plain number, so an end of -2070 from 0 turns the node almost
// six times round clockwise (never the shortest way); angles are degrees about z.
#include <functional>

#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/tween/DOTween.h"

namespace vantor {

Tweener DOMove(Node* node, Vector3 end, float duration);
Tweener DOMoveX(Node* node, float end, float duration);
Tweener DOMoveY(Node* node, float end, float duration);
Tweener DOMoveZ(Node* node, float end, float duration);
Tweener DOLocalMove(Node* node, Vector3 end, float duration);
Tweener DOLocalMoveX(Node* node, float end, float duration);
Tweener DOLocalMoveY(Node* node, float end, float duration);
Tweener DOLocalMoveZ(Node* node, float end, float duration);

Tweener DOScale(Node* node, Vector3 end, float duration);
// Uniform: all three axes to `end`.
Tweener DOScale(Node* node, float end, float duration);
Tweener DOScaleX(Node* node, float end, float duration);
Tweener DOScaleY(Node* node, float end, float duration);

// World rotation about z to the absolute angle `endZ`.
Tweener DORotate(Node* node, float endZ, float duration);
// The z of `endEuler`; x and y are not modelled by the 2D transform and are ignored.
Tweener DORotate(Node* node, Vector3 endEuler, float duration);
Tweener DOLocalRotate(Node* node, float endZ, float duration);
Tweener DOLocalRotate(Node* node, Vector3 endEuler, float duration);

Tweener DOAnchorPos(Node* node, Vector2 end, float duration);
Tweener DOAnchorPosX(Node* node, float end, float duration);
Tweener DOAnchorPosY(Node* node, float end, float duration);
Tweener DOSizeDelta(Node* node, Vector2 end, float duration);

// A fade through a generic alpha accessor (a canvas group's alpha, a colour's alpha).
// `target`, when given, becomes the tween's target and life link.
Tweener DOFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
               float duration, const Object* target = nullptr);

}  // namespace vantor
