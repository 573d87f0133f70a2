#pragma once

#include <utility>

#include "engine/core/app_config.h"

/// Gives the engine an application configuration for one scope and puts the one before back
/// after it.
class ScopedAppConfig {
  public:
    explicit ScopedAppConfig(engine::AppConfig config) : old_(engine::getAppConfig()) {
        engine::setAppConfig(std::move(config));
    }
    ~ScopedAppConfig() { engine::setAppConfig(old_); }
    ScopedAppConfig(const ScopedAppConfig&) = delete;
    ScopedAppConfig& operator=(const ScopedAppConfig&) = delete;

  private:
    engine::AppConfig old_;
};
