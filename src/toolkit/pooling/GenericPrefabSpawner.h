#pragma once
// A placeholder that fills itself with one copy of a template when it is created and again each time
// its object is taken from a pool, and gives that copy back when its object is released. Subclasses
// say which template (a fixed one, or a weighted draw).
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Component.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Toolkit {

class GenericPrefabSpawner : public Engine::Component, public PooledObjectListener {
public:
    // The copy it holds.
    Engine::ObjectHandle instance;

    void OnRelease() override { Clean(); }
    void OnReset() override { Spawn(); }

    // The template to fill the spawner with; null for none (nothing is spawned).
    virtual const Engine::ObjectTemplate* GetPrefab() = 0;
    virtual void OnSpawned() {}

    // Gives back what the spawner holds and creates a fresh copy at its origin.
    void Spawn();
    // Spawns `root`'s own spawner, then recurses into every active spawner below it (those inside
    // the copies just created included). Spawners nested below others are therefore spawned more
    // than once, each spawn replacing the previous copy.
    static void RecursiveSpawn(Engine::SceneObject* root);

protected:
    GenericPrefabSpawner() = default;
    void Awake() override { Spawn(); }
    // Gives back the held copy and every other child of the spawner.
    void Clean();
};

} // namespace Toolkit
