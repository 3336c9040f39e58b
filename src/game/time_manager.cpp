/*
 * Keeps the running world time, the wall-clock stamps and the conversions between game time and
 * real time. TimeStart reads the saved values, works out how long the game was closed and hands
 * over to InitTime, which starts two repeating timers. One timer calls SimulateTime, which
 * advances the counters and announces the tick; the other calls SaveTimeToCache, which writes what
 * the next TimeStart reads back. SyncGameTime needs TimeStart to have run, since it measures from
 * the session start set there. The conversions depend on tickFactor and touch no clock state.
 */
#include "src/game/time_manager.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/save/player_profile.h"

void TimeManager::Reflect(engine::ClassBuilder<TimeManager>& c) {
    // InitTime is not registered: it reads worldTimeEpoch and timeSinceLastAppRun, which TimeStart
    // has to set first.
    c.Field("tickFactor", &TimeManager::tickFactor)
        .Field("tickInterval", &TimeManager::tickInterval)
        .Field("gameWorldTime", &TimeManager::gameWorldTime)
        .Field("worldTimeEpoch", &TimeManager::worldTimeEpoch)
        .Field("timeSinceLastAppRun", &TimeManager::timeSinceLastAppRun)
        .Field("worldStartTimeEpoch", &TimeManager::worldStartTimeEpoch)
        .Field("worldStartTime", &TimeManager::worldStartTime)
        .Field("compensateOfflineTime", &TimeManager::compensateOfflineTime)
        .Field("offlineTimeRatio", &TimeManager::offlineTimeRatio)
        .Field("totalWorldTime", &TimeManager::totalWorldTime)
        .Field("worldStartCacheTimestampKey", &TimeManager::worldStartCacheTimestampKey)
        .Field("lastCacheTimestampKey", &TimeManager::lastCacheTimestampKey)
        .Field("currentDateDebug", &TimeManager::currentDateDebug)
        .Field("currentTimeDebug", &TimeManager::currentTimeDebug)
        .Field("runtimeStartTime", &TimeManager::runtimeStartTime)
        .Field("currentTime", &TimeManager::currentTime)
        .Field("runtimeUptime", &TimeManager::runtimeUptime)
        .Field("lastSessionTime", &TimeManager::lastSessionTime)
        .Field("sessionStartLocalTime", &TimeManager::sessionStartLocalTime)
        .Field("currentSessionTime", &TimeManager::currentSessionTime)
        .Field("calculatedCompensationTime", &TimeManager::calculatedCompensationTime)
        .Method("TimeStart", &TimeManager::TimeStart)
        .Method("SimulateTime", &TimeManager::SimulateTime)
        .Method("SaveTimeToCache", &TimeManager::SaveTimeToCache)
        .Method("GetTaskTimeToReadable", &TimeManager::GetTaskTimeToReadable)
        .Method("GameDaysToRealSeconds", &TimeManager::GameDaysToRealSeconds)
        .Method("GameWeeksToRealSeconds", &TimeManager::GameWeeksToRealSeconds)
        .Method("RealSecondsToGameDays", &TimeManager::RealSecondsToGameDays)
        .Method("RealSecondsToGameWeeks", &TimeManager::RealSecondsToGameWeeks)
        .Method("SyncGameTime", &TimeManager::SyncGameTime);
}
ENGINE_REGISTER(TimeManager, "TimeManager");

TimeManager* TimeManager::Instance() {
    static engine::Ref<TimeManager> cache;
    return engine::FindInstance(cache);
}

namespace {

float WholeSecondsSinceEpoch(engine::DateTime t) {
    return static_cast<float>(engine::DateTime::WholeSecondsBetween(engine::DateTime::FromUnixSeconds(0), t));
}

// Whole-number division rounded down (the game-day helpers also see negative seconds).
int FloorDiv(int a, int b) {
    // C++ division cuts toward zero, so -1 / 180 gives 0; the remainder is not zero and the signs
    // differ, so one is taken off and the result is -1. b must not be zero.
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void TimeManager::TimeStart() {
    engine::KeyValueStore& store = engine::Store();
    if (store.HasKey(totalWorldTime)) gameWorldTime = store.GetFloat(totalWorldTime);

    engine::DateTime now = engine::UtcNow();
    // Preset for a first start. A stored text that does not parse is only logged, not replaced, so
    // the next start meets it again.
    worldStartTime = now;
    if (store.HasKey(worldStartCacheTimestampKey)) {
        std::string text = store.GetString(worldStartCacheTimestampKey);
        if (!engine::DateTime::ParseIso8601(text, worldStartTime))
            engine::log::Warning("TimeManager: \"", worldStartCacheTimestampKey, "\" holds \"", text,
                                 "\", not a date-time; the world starts now");
    } else {
        store.SetString(worldStartCacheTimestampKey, now.ToIso8601());
    }

    // Stays 0 when no stamp is stored or it does not parse. A device clock set back makes the
    // difference negative, which ComputeCompensation treats as no offline time.
    timeSinceLastAppRun = 0;
    if (store.HasKey(lastCacheTimestampKey)) {
        engine::DateTime last;
        if (engine::DateTime::ParseIso8601(store.GetString(lastCacheTimestampKey), last))
            timeSinceLastAppRun = static_cast<float>(engine::DateTime::WholeSecondsBetween(last, now));
    }

    worldStartTimeEpoch = WholeSecondsSinceEpoch(worldStartTime);
    worldTimeEpoch = WholeSecondsSinceEpoch(now);
    // Has to come last: it derives the session times from the values set above.
    InitTime();
}

void TimeManager::InitTime() {
    sessionStartLocalTime = worldTimeEpoch;
    lastSessionTime = worldTimeEpoch - timeSinceLastAppRun;
    currentSessionTime = 0;
    ComputeCompensation(timeSinceLastAppRun);

    engine::Scheduler& scheduler = engine::World::Current().scheduler();
    // The old timers go first, so a second call restarts the clock instead of running two ticks
    // side by side.
    scheduler.RemoveTimer(tickTimer_);
    scheduler.RemoveTimer(saveTimer_);
    // The period is read here. Changing tickInterval later changes what each tick adds, but not
    // how often ticks come until InitTime runs again.
    tickTimer_ = scheduler.AddTimer(*this, tickInterval, [this] { SimulateTime(); });
    saveTimer_ = scheduler.AddTimer(*this, kSaveInterval, [this] { SaveTimeToCache(); });
}

void TimeManager::ComputeCompensation(float offline) {
    // Measured for diagnostics; the game credits nothing for the time it was closed.
    compensateOfflineTime = offline > 0;
    // 1200 s offline at a ratio of 600 gives 2. The ratio is checked before the division, so a
    // ratio of 0 gives -1, as does an offline time of 0 or less.
    calculatedCompensationTime = compensateOfflineTime && offlineTimeRatio > 0 ? offline / offlineTimeRatio : -1;
}

void TimeManager::SyncGameTime(float lastServerSessionTime) {
    lastSessionTime = lastServerSessionTime;
    ComputeCompensation(sessionStartLocalTime - lastSessionTime);
}

void TimeManager::SimulateTime() {
    // Each tick adds the nominal interval, not a measured time, so these four counters advance in
    // step with the tasks.
    runtimeUptime += tickInterval;
    gameWorldTime += tickInterval;
    worldTimeEpoch += tickInterval;
    currentSessionTime += tickInterval;
    runtimeStartTime = engine::UtcNow();
    currentTime = runtimeStartTime.AddSeconds(runtimeUptime);
    currentDateDebug = currentTime.ToShortDateString();
    currentTimeDebug = currentTime.ToLongTimeString();
    // Announced last, so subscribers read counters that already include this tick.
    GameEvents::Get().worldClockTicked.Invoke(tickInterval);
}

void TimeManager::SaveTimeToCache() {
    engine::KeyValueStore& store = engine::Store();
    store.SetFloat(totalWorldTime, gameWorldTime);
    store.SetString(lastCacheTimestampKey, engine::UtcNow().ToIso8601());
    const SceneContext* scene = SceneContext::Instance();
    if (!scene || scene->activeArea == Area::OpenSeaWater || scene->activeArea == Area::Port) return;
    // Each call credits a full kSaveInterval, which is right only at the timer's pace; an extra
    // call would add 3 s that were not played.
    if (PlayerProfile* profile = PlayerProfile::Instance())
        profile->AddToAttribute("stat_" + engine::EnumName(scene->activeArea) + "_timeSpent", kSaveInterval);
}

std::string TimeManager::GetTaskTimeToReadable(int timer) const {
    return engine::FormatMinutesSecondsShort(static_cast<float>(timer));
}

// Whole-number division: 86400 / 480 = 180 s. A tickFactor above 86400 also gives 0, so callers
// must test the result before dividing by it.
int TimeManager::RealSecondsPerGameDay() const { return tickFactor == 0 ? 0 : secondsInRealDay / tickFactor; }

int TimeManager::GameDaysToRealSeconds(int days) const {
    // Multiplies before dividing, so the remainder is dropped once, not per day. The product fits
    // an int up to 24855 days.
    return tickFactor == 0 ? 0 : days * secondsInRealDay / tickFactor;
}

int TimeManager::GameWeeksToRealSeconds(int weeks) const {
    // Divides first, so a week is seven days of whole seconds: 180 * 7 = 1260 s at the default
    // factor.
    return tickFactor == 0 ? 0 : weeks * (secondsInRealDay / tickFactor) * 7;
}

int TimeManager::RealSecondsToGameDays(int seconds) const {
    int perDay = RealSecondsPerGameDay();
    // At 180 s a day, 400 s is day 2 and -1 s is day -1.
    return perDay == 0 ? 0 : FloorDiv(seconds, perDay);
}

int TimeManager::RealSecondsToGameWeeks(int seconds) const { return FloorDiv(RealSecondsToGameDays(seconds), 7); }
