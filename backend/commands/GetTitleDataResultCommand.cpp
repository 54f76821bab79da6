/*
 * Spreads one title data response over the parts of the game that use it. Execute walks the map
 * once, parses each known key's text into its record and hands that to the data holder, the
 * cross-promotion manager or advertising. Only the daily rewards are made up for when their key is
 * missing. The signal is fired once, after the whole walk, so listeners see the finished set, and
 * it is fired for null data too.
 */
#include "backend/commands/GetTitleDataResultCommand.h"

#include <algorithm>

#include "backend/commands/JsonRecordReader.h"
#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/managers/CrossPromoManager.h"
#include "backend/managers/IAdsManagerSetup.h"
#include "backend/records/AdsSettings.h"
#include "backend/records/CrossPromoSettings.h"
#include "backend/records/DailyRewardSettings.h"
#include "backend/records/GeneralGameSettings.h"
#include "storage/records/Categories.h"
#include "ui/framework/IContentRoot.h"

namespace Game::Commands {

namespace {
std::string What(const std::string& key) { return "[GetTitleDataResultCommand] title data \"" + key + "\""; }
}  // namespace

void GetTitleDataResultCommand::Inject(Platform::Container& container) {
    _dataHolder = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
    _adsManager = container.TryResolve<IAdsManagerSetup>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _crossPromoManager = container.Resolve<Managers::CrossPromoManager>();
}

void GetTitleDataResultCommand::Execute(std::shared_ptr<const Platform::Backend::GetTitleDataResult> data) {
    bool hasDailyRewards = false;
    if (data) {
        for (const auto& [key, text] : data->Data) {
            if (key == kGeneralGameSettingsKey) {
                auto record = ReadJsonRecord<GeneralGameSettings>(text, What(key));
                // A failed read stores a default record all the same, so users of the holder find
                // one whenever the key was present.
                _dataHolder->SetData(std::make_shared<GeneralGameSettings>(record.value_or(GeneralGameSettings{})));
            } else if (key == kCategoriesKey) {
                auto record = std::make_shared<Categories>(ReadJsonRecord<Categories>(text, What(key)).value_or(Categories{}));
                // Null entries have to go before the sort, whose comparison dereferences both
                // pointers.
                std::erase(record->CategoryData, nullptr);
                // Stable, so categories with equal OrderId keep the order they were sent in: ids
                // 2, 1, 1 become the two 1s in their sent order, then 2.
                std::stable_sort(record->CategoryData.begin(), record->CategoryData.end(),
                                 [](const auto& a, const auto& b) { return a->OrderId < b->OrderId; });
                _dataHolder->SetData(record);
            } else if (key == kCrossPromoSettingsKey) {
                // Unlike the stored records, an unreadable one is not replaced by defaults: Init
                // is simply not called.
                if (auto record = ReadJsonRecord<CrossPromoSettings>(text, What(key)))
                    _crossPromoManager->Init(std::make_shared<CrossPromoSettings>(std::move(*record)));
            } else if (key == kAdsSettingsKey) {
                auto record = ReadJsonRecord<AdsSettings>(text, What(key));
                _dataHolder->SetData(std::make_shared<AdsSettings>(record.value_or(AdsSettings{})));
                // Unreadable settings carry no unit ids: advertising stays off.
                if (!record) continue;
                auto stored = _dataHolder->GetData<AdsSettings>();
                // Without an ads manager the settings are still stored, and only the
                // initialisation is left out.
                if (_adsManager && stored)
                    _adsManager->Init(_contentRoot.get(), false,
                                      {stored->Banner_Android, stored->Interstitial_Android, stored->Rewarded_Android,
                                       stored->AppOpen_Android});
            } else if (key == kDailyRewardsKey) {
                hasDailyRewards = true;
                auto settings = std::make_shared<DailyRewardSettings>();
                // The new settings object already holds its default table, so a failed parse only
                // has to be logged.
                if (auto table = Platform::Backend::DailyRewardTable::FromJson(text)) settings->Table = *table;
                else Engine::Log::Error(What(key) + " cannot be read, its defaults are used");
                _dataHolder->SetData(settings);
            }
        }
    }
    // Covers a missing key and null data; an unreadable entry has set the flag and stored its
    // defaults above.
    if (!hasDailyRewards) _dataHolder->SetData(std::make_shared<DailyRewardSettings>());
    SignalBus()->Fire<MainResponseReceivedSignal>();
}

}  // namespace Game::Commands
