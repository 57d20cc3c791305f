#pragma once

#include <string>

namespace lb {

class GameObject;

// The object's names from its scene root down, joined by '/': "Stage0/PurpleWall0".
std::string ObjectPath(const GameObject& object);

}  // namespace lb
