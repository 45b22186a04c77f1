/*
 * Builds tweens that animate one property of a node. Each node shortcut passes a getter, a setter
 * and an end value to OnNode, which rejects a null node, makes the tween with DOTween::To and ties
 * it to the node. The overloads for uniform scale and Euler angles only convert their end value
 * and forward to another shortcut. DOFade goes to DOTween::To directly, because its accessors need
 * not belong to a node.
 */
#include "vantor/tween/TweenShortcuts.h"

#include "vantor/core/Debug.h"

namespace vantor {
namespace {

// Getter, setter and end are template parameters so that one helper serves float, Vector2 and
// Vector3 properties. `what` is used only in the warning.
template <typename Getter, typename Setter, typename End>
Tweener OnNode(Node* node, const char* what, Getter getter, Setter setter, End end, float duration) {
  // The accessors capture the raw pointer and use it unchecked, so a null node must be stopped
  // here, before a tween exists that could call them.
  if (!node) {
    Debug::LogWarning(std::string(what) + " of a null node: no tween");
    return Tweener();
  }
  // The target link protects those raw pointers: the manager's pass checks for a dead target
  // before it advances a tween, so the setter is not run by the pass on a destroyed node.
  return DOTween::To(getter, setter, end, duration).SetTarget(node);
}

}  // namespace

Tweener DOMove(Node* n, Vector3 end, float d) {
  return OnNode(
      n, "DOMove", [n] { return n->position(); }, [n](Vector3 v) { n->SetPosition(v); }, end, d);
}
// The setter reads the position afresh at each step and replaces x alone. That lets axis tweens
// overlap: from (0, 0, 0), DOMoveX to 10 and DOMoveY to 4 together end at (10, 4, 0). Storing the
// whole vector once at the start would make each tween undo the other.
Tweener DOMoveX(Node* n, float end, float d) {
  return OnNode(
      n, "DOMoveX", [n] { return n->position().x; },
      [n](float v) {
        Vector3 p = n->position();
        p.x = v;
        n->SetPosition(p);
      },
      end, d);
}
Tweener DOMoveY(Node* n, float end, float d) {
  return OnNode(
      n, "DOMoveY", [n] { return n->position().y; },
      [n](float v) {
        Vector3 p = n->position();
        p.y = v;
        n->SetPosition(p);
      },
      end, d);
}
Tweener DOMoveZ(Node* n, float end, float d) {
  return OnNode(
      n, "DOMoveZ", [n] { return n->position().z; },
      [n](float v) {
        Vector3 p = n->position();
        p.z = v;
        n->SetPosition(p);
      },
      end, d);
}

Tweener DOLocalMove(Node* n, Vector3 end, float d) {
  return OnNode(
      n, "DOLocalMove", [n] { return n->localPosition(); }, [n](Vector3 v) { n->SetLocalPosition(v); }, end,
      d);
}
// Same read, change and write back as the world version, but on the local position, so the end
// value is relative to the parent.
Tweener DOLocalMoveX(Node* n, float end, float d) {
  return OnNode(
      n, "DOLocalMoveX", [n] { return n->localPosition().x; },
      [n](float v) {
        Vector3 p = n->localPosition();
        p.x = v;
        n->SetLocalPosition(p);
      },
      end, d);
}
Tweener DOLocalMoveY(Node* n, float end, float d) {
  return OnNode(
      n, "DOLocalMoveY", [n] { return n->localPosition().y; },
      [n](float v) {
        Vector3 p = n->localPosition();
        p.y = v;
        n->SetLocalPosition(p);
      },
      end, d);
}
Tweener DOLocalMoveZ(Node* n, float end, float d) {
  return OnNode(
      n, "DOLocalMoveZ", [n] { return n->localPosition().z; },
      [n](float v) {
        Vector3 p = n->localPosition();
        p.z = v;
        n->SetLocalPosition(p);
      },
      end, d);
}

Tweener DOScale(Node* n, Vector3 end, float d) {
  return OnNode(
      n, "DOScale", [n] { return n->localScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, end, d);
}
// An end of 2 becomes (2, 2, 2). Axes that start unequal each run to that value, so the
// proportions change on the way.
Tweener DOScale(Node* n, float end, float d) {
  return DOScale(n, Vector3(end, end, end), d);
}
Tweener DOScaleX(Node* n, float end, float d) {
  return OnNode(
      n, "DOScaleX", [n] { return n->localScale().x; },
      [n](float v) {
        Vector3 s = n->localScale();
        s.x = v;
        n->SetLocalScale(s);
      },
      end, d);
}
Tweener DOScaleY(Node* n, float end, float d) {
  return OnNode(
      n, "DOScaleY", [n] { return n->localScale().y; },
      [n](float v) {
        Vector3 s = n->localScale();
        s.y = v;
        n->SetLocalScale(s);
      },
      end, d);
}

// The end is absolute, not an amount to add: a node at 30 given 90 turns by 60 degrees.
Tweener DORotate(Node* n, float endZ, float d) {
  return OnNode(
      n, "DORotate", [n] { return n->rotationZ(); }, [n](float v) { n->SetRotationZ(v); }, endZ, d);
}
// Only z is passed on, so (30, 0, 90) turns the node to 90 just as the float overload would.
Tweener DORotate(Node* n, Vector3 endEuler, float d) {
  return DORotate(n, endEuler.z, d);
}
Tweener DOLocalRotate(Node* n, float endZ, float d) {
  return OnNode(
      n, "DOLocalRotate", [n] { return n->localRotationZ(); }, [n](float v) { n->SetLocalRotationZ(v); },
      endZ, d);
}
Tweener DOLocalRotate(Node* n, Vector3 endEuler, float d) {
  return DOLocalRotate(n, endEuler.z, d);
}

Tweener DOAnchorPos(Node* n, Vector2 end, float d) {
  return OnNode(
      n, "DOAnchorPos", [n] { return n->anchoredPosition(); }, [n](Vector2 v) { n->SetAnchoredPosition(v); },
      end, d);
}
// The anchored position is a Vector2, yet the rule is that of the other axis tweens: y is read
// back at each step and written unchanged, so a tween of y can run alongside.
Tweener DOAnchorPosX(Node* n, float end, float d) {
  return OnNode(
      n, "DOAnchorPosX", [n] { return n->anchoredPosition().x; },
      [n](float v) {
        Vector2 p = n->anchoredPosition();
        p.x = v;
        n->SetAnchoredPosition(p);
      },
      end, d);
}
Tweener DOAnchorPosY(Node* n, float end, float d) {
  return OnNode(
      n, "DOAnchorPosY", [n] { return n->anchoredPosition().y; },
      [n](float v) {
        Vector2 p = n->anchoredPosition();
        p.y = v;
        n->SetAnchoredPosition(p);
      },
      end, d);
}
Tweener DOSizeDelta(Node* n, Vector2 end, float d) {
  return OnNode(
      n, "DOSizeDelta", [n] { return n->sizeDelta(); }, [n](Vector2 v) { n->SetSizeDelta(v); }, end, d);
}

Tweener DOFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
               float duration, const Object* target) {
  Tweener t = DOTween::To(std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
  // Without a target nothing links the tween to an object's life. The caller must then keep
  // whatever the accessors use alive until the tween ends, or kill it first.
  if (target) t.SetTarget(target);
  return t;
}

}  // namespace vantor
