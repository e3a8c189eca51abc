/*
 * Answers the calls for customer tables, demand tables and task draws without reading the
 * arguments. The parsers, checks and task lookups return empty lists, GetCustomerData returns a
 * default-built ReturnTask, and the load calls leave the object as it is. No call depends on an
 * earlier one, so the order of calls has no effect on the results.
 */
#include "customers/ConsumerDatabase.h"

namespace fp {

void ConsumerDatabase::describe(FieldList<ConsumerDatabase>& f) { (void)f; }
void ConsumerDatabase::onFirstActive() {}
void ConsumerDatabase::Load() {}
void ConsumerDatabase::LoadFrom(std::string_view customerText, std::string_view demandText) {
    (void)customerText;
    (void)demandText;
}
ConsumerDatabase::ReturnTask ConsumerDatabase::GetCustomerData(int, int, bool, bool, bool, bool) { return {}; }
std::vector<BotTask> ConsumerDatabase::GetTask(int, int) { return {}; }
std::vector<ConsumerDatabase::ConsumerTasks> ConsumerDatabase::ConvertStringToType(const std::string&) { return {}; }
// Gives the same kind for every text, the empty one included.
Types::Type ConsumerDatabase::KindOf(std::string_view) { return Types::Type::DEFLATED_pink; }
std::vector<ConsumerDatabase::ConsumerDatas> ConsumerDatabase::ParseCustomerTable(std::string_view, const std::string&) {
    return {};
}
std::vector<ConsumerDatabase::ConsumerDemandData> ConsumerDatabase::ParseDemandTable(std::string_view, const std::string&) {
    return {};
}
std::vector<std::string> ConsumerDatabase::CheckRules(const std::vector<ConsumerDatas>&, const std::vector<ConsumerDemandData>&, int) {
    return {};
}
std::vector<std::string> ConsumerDatabase::CheckTables(const std::optional<std::string>&, const std::optional<std::string>&, int) {
    return {};
}

}  // namespace fp
