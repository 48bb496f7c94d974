/*
 * Ties JSON keys to the list of built-in files, from the outer record down to its entries and the
 * object that holds the download address. The kept text and read flag of ConfigLoadInfo have no
 * key, since LocalConfigFile fills them at run time.
 */
#pragma once

#include "config/files/MetagameConfig.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<ConfigLoadInfo> {
    using T = ConfigLoadInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("deserializeClass", &T::_deserializeClass), Field("configHash", &T::_configHash),
                          Field("localConfigFile", &T::_localConfigFile)};
    }
};

template <>
struct JsonMap<MetagameConfig::DownloadUrlProvider> {
    static constexpr auto Fields() { return std::tuple{Field("production", &MetagameConfig::DownloadUrlProvider::_production)}; }
};

template <>
struct JsonMap<MetagameConfig> {
    using T = MetagameConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("downloadUrlProvider", &T::_downloadUrlProvider), Field("builtInCalibrations", &T::_builtInCalibrations)};
    }
};

}  // namespace torvane
