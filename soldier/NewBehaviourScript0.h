#pragma once
// The same look as NewBehaviourScript, under the name some scenes use.

#include "soldier/NewBehaviourScript.h"

namespace kv {

class NewBehaviourScript0 : public NewBehaviourScript {};

} // namespace kv
