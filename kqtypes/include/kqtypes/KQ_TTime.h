/// \file
/// KQ_TTime: a calendar time of day, and the process's time-zone mode for reading one.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/kqtypes_export.h>

#include <chrono>
#include <cstdint>

/// A time as calendar fields; Month() counts from 1 (January). The fields are kept as given,
/// unchecked, so a consumer may carry out-of-range fields over (a day 32 is a day of the next
/// month for a lenient calendar). Like every value type of the library, a time may be read by
/// several threads at once.
class KQTYPES_API KQ_TTime final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TTime);

 public:
  KQ_TTime() noexcept = default;  // 1970-01-01 00:00:00
  /// The time of the fields given, kept unchecked.
  KQ_TTime(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
           uint8_t second) noexcept
      : mYear(year), mMonth(month), mDay(day), mHour(hour), mMinute(minute), mSecond(second) {}
  /// The calendar fields of the instant `when` in the time-zone mode current at the call (see
  /// TimeZone()): GMT's fields in mode 1, else those of local time, the zone of the C library's
  /// localtime_r (TZ), which is ICU's default zone too unless the host set another. So a time
  /// made and formatted under one mode names the same instant, to the second (a fraction of a
  /// second is dropped, rounded towards the past), except in the hour that the end of summer
  /// time repeats, whose local fields name two instants. Every instant the clock can hold (years
  /// 1677 to 2262) has fields that fit.
  explicit KQ_TTime(std::chrono::system_clock::time_point when) noexcept;

  /// The year, as given.
  int16_t Year() const noexcept { return mYear; }
  /// The month, from 1 (January), as given.
  uint8_t Month() const noexcept { return mMonth; }
  /// The day of the month, from 1, as given.
  uint8_t Day() const noexcept { return mDay; }
  /// The hour, from 0, as given.
  uint8_t Hour() const noexcept { return mHour; }
  /// The minute, as given.
  uint8_t Minute() const noexcept { return mMinute; }
  /// The second, as given.
  uint8_t Second() const noexcept { return mSecond; }

  /// The process-wide mode in which time fields are read: 1 means GMT, 0 (the default) local
  /// time. Safe to read and set from any thread.
  static int32_t TimeZone() noexcept;
  /// Sets the mode that TimeZone() gives; the value is not checked.
  static void SetTimeZone(int32_t mode) noexcept;

 private:
  int16_t mYear = 1970;
  uint8_t mMonth = 1;
  uint8_t mDay = 1;
  uint8_t mHour = 0;
  uint8_t mMinute = 0;
  uint8_t mSecond = 0;
};
