// Placeholder until the contact world lands: registers nothing.
namespace fp {
class ComponentRegistry;
void registerPhysicsComponents(ComponentRegistry&) {}
}  // namespace fp
