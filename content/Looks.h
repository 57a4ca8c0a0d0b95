#pragma once
// What the player sees of the content: every solid collider (and the crates and projectiles,
// whose volumes are the things themselves) gets a mesh renderer of its own shape in the colour
// of what it belongs to (soldier, vehicle, enemy, ground, building, crate, weapon); named
// models without a mesh asset get a primitive of their size. Objects that already have a
// renderer with a shape keep it.

namespace kv {
class GameObject;
class Scene;
} // namespace kv

namespace kv::content {

// Gives renderers to `root` and everything below it.
void dressTree(GameObject& root);
void dressScene(Scene& s);
// Wraps every registered template and scene so what they build is dressed (idempotent).
void dressRegisteredContent();

} // namespace kv::content
