// TimeManager: the game's world clock. gameWorldTime is a running total of play time that survives restarts;
// it ticks in steps of tickInterval seconds of scaled game time on a repeating timer, and each tick is
// announced (GameEvents::worldClockTicked), which advances the timed tasks. Every 3 s (also scaled) it saves the world time and a wall-clock stamp and counts the
// seconds spent in the current land area. At start it measures how long the game was closed, for diagnostics
// only: nothing advances for that time. Both timers stop at time scale 0 and while the app is paused.
//
// Stored date-times are ISO 8601 UTC text (engine/util/datetime.h), which parses back whatever the locale.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/time/scheduler.h"
#include "engine/util/datetime.h"
#include "src/game/game_task.h"

class TimeManager : public engine::Component {
public:
    static constexpr int secondsInRealDay = 86400;
    static constexpr float kSaveInterval = 3.0f;  ///< s of scaled time between saves

    static void Reflect(engine::ClassBuilder<TimeManager>& c);
    static TimeManager* Instance();

    int tickFactor = 480;         ///< one game day lasts 86400 / tickFactor real seconds
    float tickInterval = kDefaultTickInterval;  ///< s per tick; also what every running task gains per tick
    float gameWorldTime = 0;      ///< s, saved
    float worldTimeEpoch = 0;     ///< s since 1970 at start, advanced with each tick
    float timeSinceLastAppRun = 0;  ///< whole s between the last saved stamp and this start
    float worldStartTimeEpoch = 0;  ///< s from 1970 to the first start of the save
    engine::DateTime worldStartTime;
    bool compensateOfflineTime = false;
    float offlineTimeRatio = 600;   ///< offline seconds per game unit
    std::string totalWorldTime = "totalGameWorldTime";
    std::string worldStartCacheTimestampKey = "worldStartCacheTimestamp";
    std::string lastCacheTimestampKey = "cacheTimestampEpoch";
    std::string currentDateDebug;
    std::string currentTimeDebug;
    engine::DateTime runtimeStartTime;  ///< UTC time of the last tick
    engine::DateTime currentTime;       ///< runtimeStartTime + runtimeUptime
    float runtimeUptime = 0;            ///< s ticked since the scene started
    float lastSessionTime = 0;          ///< s since 1970 of the last saved stamp
    float sessionStartLocalTime = 0;    ///< s since 1970 at this start
    float currentSessionTime = 0;       ///< s ticked in this session
    float calculatedCompensationTime = -1;  ///< offline seconds / offlineTimeRatio; -1 when none

    void TimeStart();
    void InitTime();
    void SimulateTime();
    void SaveTimeToCache();
    engine::DateTime GetCurrentTime() const { return currentTime; }

    /// "m:ss" of `timer` seconds, hours dropped: 125 -> "2:05".
    std::string GetTaskTimeToReadable(int timer) const;
    int GameDaysToRealSeconds(int days) const;
    int GameWeeksToRealSeconds(int weeks) const;
    int RealSecondsToGameDays(int seconds) const;
    int RealSecondsToGameWeeks(int seconds) const;
    /// Recomputes the offline values from a server-side session end (seconds since 1970).
    void SyncGameTime(float lastServerSessionTime);

private:
    int RealSecondsPerGameDay() const;  ///< 0 when tickFactor gives no whole second
    void ComputeCompensation(float offlineSeconds);

    engine::TimerId tickTimer_;
    engine::TimerId saveTimer_;
};
