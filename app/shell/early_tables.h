#pragma once
// Both runners (headless and window) check a scene as soon as it is built, before any of it runs
// or reports a start, with the rules --check-data applies to it: its demand tables are read and
// must keep the table rules, a level scene (build index 1 and up) must keep the level rules, and
// an intro needs a level after it in the scene list. What the data check refuses, play refuses
// before its first frame, with the same "file: where: what".
namespace fp {

class Scene;

// Throws LoadError with the first problem of a built scene (and how many more there are). The
// runners give it to the scene loader (installSceneLoader's onBuilt).
void readTablesBeforeStart(Scene& scene);

}  // namespace fp
