#pragma once
// Each game folder registers its own component kinds with its register function (in its
// register.cpp). The one call that registers them all sits above every folder, in
// game/registration.cpp: core only declares it, so that everything below can name it.
namespace fp {
class ComponentRegistry;
// Registers every component kind of the engine layer and the game, once.
void registerGameComponents();

void registerCoreComponents(ComponentRegistry& r);
void registerPlayerComponents(ComponentRegistry& r);
void registerProductionComponents(ComponentRegistry& r);
void registerCustomersComponents(ComponentRegistry& r);
void registerMoneyComponents(ComponentRegistry& r);
void registerPurchasesComponents(ComponentRegistry& r);
void registerLevelsComponents(ComponentRegistry& r);
void registerWorkersComponents(ComponentRegistry& r);
void registerGuidanceComponents(ComponentRegistry& r);
void registerEventsComponents(ComponentRegistry& r);
void registerSoundComponents(ComponentRegistry& r);
}  // namespace fp
