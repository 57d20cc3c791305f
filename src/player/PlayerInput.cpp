/*
 * Sends the stick each frame to the player's body or to the cannon it operates, with
 * interactiveController deciding which. Touching the player's own cannon with a filled backpack
 * starts the operation through TakeOver; an empty backpack or PutBack ends it through
 * DisableInteractiveController. The two mirror each other, activating one side and deactivating
 * the other.
 */
#include "player/PlayerInput.h"

#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Joystick.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/CanonController.h"
#include "race/ColorType.h"
#include "race/StageManager.h"

namespace lb::game {

IController* PlayerInput::InteractiveController() const { return interactiveController.get(); }

void PlayerInput::Awake() {
  if (!controller) controller = gameObject().GetComponent<BodyController>();
  if (!joystick) joystick = lb::WorldOf(*this).FindObjectOfType<lb::Joystick>();
  if (!colorType) colorType = gameObject().GetComponent<ColorType>();
}

void PlayerInput::Update() {
  const lb::Vec2 stick = joystick ? joystick->Direction() : lb::Vec2::zero;
  if (CanonController* cannon = interactiveController.get()) {
    cannon->Move({stick.x, stick.y, 0.0f});
    BodyBackpack* backpack = controller ? controller->Backpack() : nullptr;
    // Checked before firing, so each shot has a bomb to pay for it. When a shot uses the last one,
    // the cannon is handed back on the next frame.
    if (!backpack || backpack->IsEmpty()) {
      DisableInteractiveController();
      return;
    }
    // Called every frame; the cannon keeps its own cadence.
    if (cannon->Fire()) backpack->RemoveBomb();
    return;
  }
  // The stick's vertical axis becomes z here, movement along the ground, whereas the cannon reads
  // it as y, its power.
  if (controller) controller->Move({stick.x, 0.0f, stick.y});
}

void PlayerInput::OnCollisionEnter(const lb::Collision& collision) {
  lb::GameObject* other = collision.gameObject.get();
  if (!other || !colorType || !controller) return;
  ColorType* otherColour = other->GetComponent<ColorType>();
  if (!otherColour || otherColour->Value() != colorType->Value()) return;
  CanonController* cannon = other->GetComponent<CanonController>();
  if (!cannon) return;
  StageManager* stages = StageManager::Instance();
  // Matching colour is not enough: the cannon must also be the one StageManager gives for the
  // player.
  if (!stages || stages->GetPlayerCanonController() != static_cast<CanonControllerBase*>(cannon)) return;
  BodyBackpack* backpack = controller->Backpack();
  if (!backpack || backpack->IsEmpty()) return;
  TakeOver(*cannon);
}

// Needs controller to be set; OnCollisionEnter has checked it.
void PlayerInput::TakeOver(CanonController& cannon) {
  interactiveController = &cannon;
  cannon.Activate();
  controller->Deactivate();
  // A cannon without a standing point leaves the body where it touched it.
  if (lb::Transform* stand = cannon.CharacterPosition()) {
    controller->MoveTo(stand->position());
    controller->RotateTo(stand->rotation());
  }
}

bool PlayerInput::StandsOnGround() const {
  const BodyController* body = controller.get();
  return body && body->IsGrounded();
}

void PlayerInput::PutBack(lb::Vec3 position) {
  // Comes before the teleport, since handing the cannon back also activates the body.
  if (interactiveController) DisableInteractiveController();
  if (BodyController* body = controller.get())
    body->Teleport(position);
  else
    PlayerInputBase::PutBack(position);
}

void PlayerInput::DisableInteractiveController() {
  if (CanonController* cannon = interactiveController.get()) cannon->Deactivate();
  // From here on Update sends the stick to the body.
  interactiveController = nullptr;
  if (controller) controller->Activate();
}

}  // namespace lb::game
