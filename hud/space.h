#pragma once
// A scene marker; it carries no behaviour.

#include "engine/core/Component.h"

namespace kv {

class space : public Component {};

} // namespace kv
