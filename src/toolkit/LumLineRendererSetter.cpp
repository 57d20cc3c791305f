#include "toolkit/LumLineRendererSetter.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void LumLineRendererSetter::Start() {
  lineRenderer = GetComponent<lb::LineRenderer>();
  if (!lineRenderer) {
    lb::Log::Error(*this, "no line renderer; no line is drawn");
    return;
  }
  lineRenderer->set_positionCount(2);
}

void LumLineRendererSetter::Update() {
  // A hidden line has no points to set; only SetTarget brings them back.
  if (!lineRenderer || isTargetNulled) return;
  // Without a start there is nothing to draw from either.
  if (targetPoint && startPoint) {
    lineRenderer->SetPosition(0, startPoint->position());
    lineRenderer->SetPosition(1, targetPoint->position());
  } else {
    lineRenderer->set_positionCount(0);
    isTargetNulled = true;
  }
}

void LumLineRendererSetter::SetTarget(lb::Transform* target) {
  if (lineRenderer) lineRenderer->set_positionCount(2);
  targetPoint = target;
  isTargetNulled = false;
}

}  // namespace lb::game
