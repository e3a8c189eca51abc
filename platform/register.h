#pragma once
namespace fp {
class ComponentRegistry;
// The engine layer's own component kinds (visuals, input, contacts, agents).
void registerPlatformComponents(ComponentRegistry& r);
}  // namespace fp
