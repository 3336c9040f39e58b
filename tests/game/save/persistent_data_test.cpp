/*
 * Checks how PersistentDataManager reconciles the progress entries set on it with records in the
 * key-value store, whose keys have the form progressData_<areaId>_<taskId>. Stored records must be
 * in place before the first frame, when they replace or leave the entries; the lookups then return
 * pointers into that same list. Saving goes the other way, from a record to the store.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "src/save/data_manager.h"
#include "src/save/persistent_data_manager.h"

namespace {

class AreaProgressHolder : public ::testing::Test {
protected:
    engine::World world;

    // Entries are filled in after AddComponent and before any frame, so a test can still store
    // records first. The returned pointer is not for the caller to delete.
    PersistentDataManager* Holder(std::vector<AreaProgress> entries) {
        auto* pdm = engine::CreateObject("PersistentData")->AddComponent<PersistentDataManager>();
        pdm->areasProgress = std::move(entries);
        return pdm;
    }
};

}  // namespace

TEST_F(AreaProgressHolder, StartsAtLeastAtTheStartingProgressUnlessAStoredRecordReplacesIt) {
    DataManager::SaveData(AreaProgress{"Area3", "crimeRate", 64, 10, 100, false}, "progressData_Area3_crimeRate");
    PersistentDataManager* pdm = Holder({{"Area1", "crimeRate", 3, 10, 100, false},
                                         {"Area2", "crimeRate", 25, 10, 100, false},
                                         {"Area3", "crimeRate", 0, 10, 100, false}});
    // One frame applies the start rules: 3 rises to the starting 10, 25 stays, and 0 gives way to
    // the stored 64.
    world.Frame(1.0 / 30);
    ASSERT_EQ(pdm->areasProgress.size(), 3u);
    EXPECT_FLOAT_EQ(pdm->areasProgress[0].currentProgress, 10) << "raised to the starting progress";
    EXPECT_FLOAT_EQ(pdm->areasProgress[1].currentProgress, 25) << "above it: kept";
    EXPECT_FLOAT_EQ(pdm->areasProgress[2].currentProgress, 64) << "the stored record replaces the scene's";
    // Lookups return the address of the element itself, not a copy, so a pointer is valid only
    // while the vector is not reallocated.
    EXPECT_EQ(pdm->GetProgressForArea("Area2"), &pdm->areasProgress[1]);
    EXPECT_EQ(pdm->GetProgressPerTask("crimeRate"), &pdm->areasProgress[0]) << "the first match";
    EXPECT_EQ(pdm->GetProgressPerTaskAndArea("crimeRate", "Area3"), &pdm->areasProgress[2]);
    EXPECT_EQ(pdm->GetProgressPerTaskAndArea("other", "Area3"), nullptr);
    EXPECT_EQ(pdm->GetProgressForArea("area1"), nullptr) << "exact text match";
}

TEST_F(AreaProgressHolder, SavingClampsAtZeroAndMarksCompletionForGood) {
    // The holder's list is empty, which shows that saving does not need the record to be among its
    // entries.
    PersistentDataManager* pdm = Holder({});
    AreaProgress ap{"Area1", "crimeRate", -5, 10, 100, false};
    pdm->SaveProgressData(ap);
    auto stored = DataManager::LoadData<AreaProgress>("progressData_Area1_crimeRate");
    ASSERT_TRUE(stored.has_value());
    EXPECT_FLOAT_EQ(stored->currentProgress, 0);
    EXPECT_FALSE(stored->isCompleted);

    // Reaching maxProgress, here 100, sets the flag. The later save at 50 is below it, yet the
    // stored record stays completed.
    ap.currentProgress = 100;
    pdm->SaveProgressData(ap);
    EXPECT_TRUE(DataManager::LoadData<AreaProgress>("progressData_Area1_crimeRate")->isCompleted);
    ap.currentProgress = 50;
    pdm->SaveProgressData(ap);
    EXPECT_TRUE(DataManager::LoadData<AreaProgress>("progressData_Area1_crimeRate")->isCompleted)
        << "never cleared here";
}
