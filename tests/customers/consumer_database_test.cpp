// The demand tables: parsing, refusals with file and line, the draws, and the rules the shipped
// tables keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "customers/ConsumerDatabase.h"
#include "platform/engine.h"

namespace fp {
namespace {

using Type = Types::Type;
using DB = ConsumerDatabase;

// Checks the two demand tables from their text to the customers drawn from them. LoadFrom parses
// both texts into rows, ChooseDemand picks a demand row for a case, group size and draw, and
// GetCustomerData goes from level, stage and pumps to a finished set of tasks. The case number
// links the tables: it is found in the customer table and looked up in the demand table. Small
// tables written in the tests cover the parser and the draws, and the shipped tables are checked
// against the rules at the end.
const std::string kCustomerHeader =
    "Case,Level,TEKLI POMPA,CIFT POMPA,KARPUZ POMPASI,MUZ POMPASI,Onboarding Stage,Customer Output";
const std::string kDemandHeader = "Case,Customer Group,Demand,Rate";

// The members depend on each other in this order: the scene comes from the engine and the
// component from the scene. The scene is not started, because starting it would load the tables
// from the assets; tests call LoadFrom with their own text instead.
struct DatabaseTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.newScene("db");
    DB& db = scene.create("db").add<DB>();
};

TEST_F(DatabaseTest, ParsesColumnsByNameInAnyOrder) {
    // Columns shuffled; flags true only when exactly "TRUE".
    db.LoadFrom(
        "Customer Output,Onboarding Stage,MUZ POMPASI,KARPUZ POMPASI,CIFT POMPA,TEKLI POMPA,Level,Case\n"
        "1-2-2,3,true,TRUE,FALSE,TRUE,4,7",
        "Rate,Demand,Customer Group,Case\n100,2 Kirmizi-1 Mavi,2,7");
    ASSERT_EQ(db.consumerNumberData.size(), 1u);
    const DB::ConsumerDatas& row = db.consumerNumberData[0];
    EXPECT_EQ(row.caseNumber, 7);
    EXPECT_EQ(row.level, 4);
    EXPECT_TRUE(row.has1ring);
    EXPECT_FALSE(row.has2ring);
    EXPECT_TRUE(row.has3ring);
    EXPECT_FALSE(row.has4ring);  // "true" is not "TRUE"
    EXPECT_EQ(row.onboardingNumber, 3);
    // The repeated 2 is kept as its own entry and not merged.
    EXPECT_EQ(row.outputs, (std::vector<int>{1, 2, 2}));
    ASSERT_EQ(db.consumerDemandData.size(), 1u);
    const DB::ConsumerDemandData& d = db.consumerDemandData[0];
    EXPECT_EQ(d.caseNumber, 7);
    EXPECT_EQ(d.customerCount, 2);
    EXPECT_EQ(d.demandRatio, 100);
    ASSERT_EQ(d.tasks.size(), 2u);
    // A dash separates the demands and a space separates the amount from the kind word, so "2
    // Kirmizi-1 Mavi" gives two tasks, in the order of the cell.
    EXPECT_EQ(d.tasks[0].type, Type::SINGLERING);
    EXPECT_EQ(d.tasks[0].amount, 2);
    EXPECT_EQ(d.tasks[1].type, Type::MULTIPLERING);
    EXPECT_EQ(d.tasks[1].amount, 1);
}

TEST(ConsumerDatabaseKinds, KindWordsIgnoreLetterCase) {
    const struct {
        const char* word;
        Type kind;
    } cases[] = {
        {"Kirmizi", Type::SINGLERING},    {"kirmizi", Type::SINGLERING},     {"KIRMIZI", Type::SINGLERING},
        {"mAvI", Type::MULTIPLERING},     {"KARPUZ", Type::TRIPLERING},      {"muz", Type::QUADROLING},
        {"Unicorn", Type::DEFLATED_pink}, {"Kirmizi ", Type::DEFLATED_pink},
    };
    // An unknown word is not an error but gives DEFLATED_pink. Words are not trimmed, so "Kirmizi
    // " with a trailing space counts as unknown too.
    for (const auto& c : cases) EXPECT_EQ(DB::KindOf(c.word), c.kind) << c.word;
    const auto tasks = DB::ConvertStringToType("1 MUZ-3 karpuz-2 Pembe");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].type, Type::QUADROLING);
    EXPECT_EQ(tasks[1].type, Type::TRIPLERING);
    EXPECT_EQ(tasks[1].amount, 3);
    EXPECT_EQ(tasks[2].type, Type::DEFLATED_pink);
}

TEST(ConsumerDatabaseLoading, RefusesBadTablesWithFileAndLine) {
    const std::string goodRow = "1,1,TRUE,FALSE,FALSE,FALSE,0,1";
    const struct {
        std::string customers;
        std::string demands;
        std::string message;
    } cases[] = {
        {"Case,Level,TEKLI POMPA,CIFT POMPA,KARPUZ POMPASI,Onboarding Stage,Customer Output\n1,1,TRUE,FALSE,FALSE,0,1",
         kDemandHeader, "ConsumerData.csv: line 1: missing column \"MUZ POMPASI\""},
        {kCustomerHeader + "\n" + goodRow + "\nx,1,TRUE,FALSE,FALSE,FALSE,0,1", kDemandHeader,
         "ConsumerData.csv: line 3: column \"Case\": \"x\" is not a whole number"},
        {kCustomerHeader + "\n1,1,TRUE,FALSE,FALSE,FALSE,0", kDemandHeader,
         "ConsumerData.csv: line 2: has 7 cells, no cell for column \"Customer Output\""},
        {kCustomerHeader + "\n1,1,TRUE,FALSE,FALSE,FALSE,0,1--2", kDemandHeader,
         "ConsumerData.csv: line 2: column \"Customer Output\": \"1--2\" is not a list of whole numbers"},
        {kCustomerHeader + "\n" + goodRow + "\n\n" + goodRow, kDemandHeader, "ConsumerData.csv: line 3: empty line"},
        {kCustomerHeader + "\r\n" + goodRow, kDemandHeader, "ConsumerData.csv: line 1: carriage return in the line"},
        {"", kDemandHeader, "ConsumerData.csv: line 1: the header is missing"},
        {kCustomerHeader, kDemandHeader + "\n1,1,2Kirmizi,100",
         "ConsumerDemandData.csv: line 2: column \"Demand\": \"2Kirmizi\" does not start with an amount"},
        {kCustomerHeader, kDemandHeader + "\n1,1,2 ,100",
         "ConsumerDemandData.csv: line 2: column \"Demand\": \"2 \" has no kind word"},
        {kCustomerHeader, kDemandHeader + "\n1,1,1 Mavi-,100",
         "ConsumerDemandData.csv: line 2: column \"Demand\": \"\" does not start with an amount"},
        {kCustomerHeader, kDemandHeader + "\n1,1,1 Mavi,half",
         "ConsumerDemandData.csv: line 2: column \"Rate\": \"half\" is not a whole number"},
    };
    for (const auto& c : cases) {
        Engine engine;
        DB& db = engine.newScene().create("db").add<DB>();
        // The exception is caught by hand because its whole text is compared, not just its type.
        try {
            db.LoadFrom(c.customers, c.demands);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ConsumerDatabaseLoading, MissingAssetStopsTheSceneWithTheFileName) {
    Engine engine({}, std::filesystem::path(FP_TEST_DIR) / "customers" / "no-assets-here");
    Scene& scene = engine.newScene();
    scene.create("db").add<DB>();
    try {
        scene.start();
        ADD_FAILURE() << "started without tables";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), "ConsumerData.csv: line 0: the table is missing");
    }
}

TEST_F(DatabaseTest, RatesSplitTheHundredDrawsInFileOrder) {
    // The two rows for case 1 and size 2 have a row of case 9 between them, so the draw must skip
    // rows that do not match instead of taking neighbours.
    db.LoadFrom(kCustomerHeader + "\n1,1,TRUE,FALSE,FALSE,FALSE,0,2",
                kDemandHeader + "\n1,2,2 Kirmizi,50\n9,2,1 Mavi,100\n1,2,1 Mavi,50\n2,3,0 Kirmizi-1 Mavi,0\n2,3,3 Kirmizi,100");
    const DB::ConsumerDemandData* first = &db.consumerDemandData[0];
    const DB::ConsumerDemandData* second = &db.consumerDemandData[2];
    // Rates are added up in file order and a row is taken once the sum reaches the draw. Draws 0
    // to 50 stop at the first row with sum 50, and 51 to 99 go on to the second with sum 100, so
    // the split is 51 to 49.
    for (int r = 0; r < 100; ++r) EXPECT_EQ(db.ChooseDemand(1, 2, r), r <= 50 ? first : second) << "draw " << r;
    // A draw of 0 picks the first matching row even at rate 0.
    EXPECT_EQ(db.ChooseDemand(2, 3, 0), &db.consumerDemandData[3]);
    // A draw of 1 is above the first row's sum of 0, so it moves on to the row with rate 100.
    EXPECT_EQ(db.ChooseDemand(2, 3, 1), &db.consumerDemandData[4]);
    // With no matching row the result is null, which a caller has to check for.
    EXPECT_EQ(db.ChooseDemand(5, 1, 0), nullptr);
}

TEST_F(DatabaseTest, CustomerDrawUsesTheFirstMatchingRowAndKeepsEntryOrder) {
    // The first two rows match level 3, stage 0 and both pumps; the third differs only in its
    // stage. Their sizes, 4 and 1, show which row was used.
    db.LoadFrom(kCustomerHeader + "\n1,3,TRUE,TRUE,FALSE,FALSE,0,4\n2,3,TRUE,TRUE,FALSE,FALSE,0,1\n3,3,TRUE,TRUE,FALSE,FALSE,1,1",
                kDemandHeader + "\n1,4,1 Mavi-2 Kirmizi,100\n2,1,1 Kirmizi,100\n3,1,1 Kirmizi,100");
    for (int i = 0; i < 20; ++i) {
        const DB::ReturnTask t = db.GetCustomerData(3, 0, true, true, false, false);
        EXPECT_EQ(t.totalCustomerCount, 4);  // one size only; the second identical row never used
        ASSERT_EQ(t.testTasks.size(), 2u);
        EXPECT_EQ(t.testTasks[0], (BotTask{Type::MULTIPLERING, 1, 0}));
        EXPECT_EQ(t.testTasks[1], (BotTask{Type::SINGLERING, 2, 0}));
    }
    // The pumps must match exactly: a row for single and double does not serve a park with only
    // the single. The result is then empty, with a count of 0, and nothing is thrown.
    const DB::ReturnTask none = db.GetCustomerData(3, 0, true, false, false, false);
    EXPECT_TRUE(none.testTasks.empty());
    EXPECT_EQ(none.totalCustomerCount, 0);
}

// A "Customer Output" cell lists the sizes a group may have: each is drawn, the last one too,
// about as often as the others, and no other size.
TEST_F(DatabaseTest, EverySizeOfTheCellIsDrawnTheLargestToo) {
    // Each size has its own demand row whose amount equals the size, so the task's total tells
    // which row the draw led to.
    db.LoadFrom(kCustomerHeader + "\n1,1,TRUE,FALSE,FALSE,FALSE,0,1-2-3",
                kDemandHeader + "\n1,1,1 Kirmizi,100\n1,2,2 Kirmizi,100\n1,3,3 Kirmizi,100");
    std::map<int, int> drawn;
    for (int i = 0; i < 300; ++i) {
        const DB::ReturnTask t = db.GetCustomerData(1, 0, true, false, false, false);
        ++drawn[t.totalCustomerCount];
        ASSERT_EQ(t.testTasks.size(), 1u);
        EXPECT_EQ(t.testTasks[0].total, t.totalCustomerCount) << "the demand row of the drawn size";
    }
    // Checked before the loop below, because indexing the map adds an entry for a size that was
    // never drawn.
    ASSERT_EQ(drawn.size(), 3u) << "sizes other than 1, 2 and 3, or one of them never drawn";
    // Even chances give about 100 draws for each size. The limit of 50 is far enough below that
    // for chance alone to almost never fail the test.
    for (int size : {1, 2, 3}) EXPECT_GT(drawn[size], 50) << "size " << size << " drawn " << drawn[size] << " times of 300";
}

TEST(ConsumerDatabaseRules, ShippedTablesKeepTheRules) {
    Engine engine({}, FP_ASSETS_DIR);
    // Every problem becomes a failure of its own, so one run lists them all.
    for (const auto& p : DB::CheckAssets(engine)) ADD_FAILURE() << p;
    // And the game loads them through its text assets.
    Scene& scene = engine.newScene();
    DB& db = scene.create("db").add<DB>();
    scene.start();
    EXPECT_TRUE(db.isLoaded);
    EXPECT_FALSE(db.consumerNumberData.empty());
}

TEST(ConsumerDatabaseRules, ReportsGapsRatesAndUnmadeKinds) {
    std::string customers = kCustomerHeader;
    // Level 1 only, and only with the single pump.
    customers += "\n1,1,TRUE,FALSE,FALSE,FALSE,0,1-2";
    const std::string demands = kDemandHeader + "\n1,1,1 Kirmizi,60\n1,1,1 Kirmizi,30\n1,2,1 Mavi,100";
    const auto problems = DB::CheckTables(customers, demands, 0);
    // Compares whole messages, so a change in their wording fails here as well.
    auto has = [&](const std::string& text) { return std::find(problems.begin(), problems.end(), text) != problems.end(); };
    EXPECT_TRUE(has("ConsumerDemandData.csv: case 1, group size 1: rates add up to 90, not 100"));
    EXPECT_TRUE(
        has("ConsumerDemandData.csv: line 4: demands Mavi, which the pumps single of ConsumerData.csv: line 2 do not make"));
    EXPECT_TRUE(has("ConsumerData.csv: level 1, pumps none, onboarding stage 0: no row"));
    EXPECT_TRUE(has("ConsumerData.csv: level 5, pumps single+double+watermelon+banana, onboarding stage 0: no row"));
    // The one combination that has a row must not be reported, which rules out a check that
    // reports every combination.
    EXPECT_FALSE(has("ConsumerData.csv: level 1, pumps single, onboarding stage 0: no row"));
    // A table that does not load is reported as such.
    const auto broken = DB::CheckTables(std::nullopt, demands, 0);
    // Loading fails first, so this is the only problem listed, although the same demand table
    // still has rates adding up to 90.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], "ConsumerData.csv: line 0: the table is missing");
}

}  // namespace
}  // namespace fp
