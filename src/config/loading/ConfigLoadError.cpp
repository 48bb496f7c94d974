/*
 * Builds the one-line message of a configuration error and turns whatever was thrown while reading
 * a file into that error type. In and Rethrow add context as an error travels outwards, and the
 * message is composed anew each time.
 */
#include "config/loading/ConfigLoadError.h"

#include <nlohmann/json.hpp>

#include "config/json/JsonMapping.h"

namespace torvane {

// The base class is initialised before the members, so Compose reads the arguments before they are
// moved from.
ConfigLoadError::ConfigLoadError(std::string file, std::string record, std::string field, std::string problem)
    : std::runtime_error(Compose(file, record, field, problem)),
      _file(std::move(file)),
      _record(std::move(record)),
      _field(std::move(field)),
      _problem(std::move(problem)) {}

std::string ConfigLoadError::Compose(const std::string& file, const std::string& record, const std::string& field,
                                     const std::string& problem) {
    std::string message = file.empty() ? std::string("configuration") : file;
    if (!record.empty()) message += ": record " + record;
    if (!field.empty()) message += ": field " + field;
    return message + ": " + problem;
}

ConfigLoadError ConfigLoadError::In(const std::string& file, const std::string& record) const {
    // What the error already names wins; the caller's names fill only the gaps.
    return ConfigLoadError(_file.empty() ? file : _file, _record.empty() ? record : _record, _field, _problem);
}

void ConfigLoadError::Rethrow(std::exception_ptr error, const std::string& file, std::size_t recordSegments,
                              const std::string& recordName) {
    try {
        std::rethrow_exception(error);
    } catch (const ConfigLoadError& loadError) {
        // Must precede the std::exception handler, which would also match and flatten the record
        // and field into the problem text.
        throw loadError.In(file, recordName);
    } catch (const JsonReadError& readError) {
        const auto& path = readError.Path();
        // With recordSegments 2, a path of cars, 2, mass splits into record "cars[2]" and field
        // "mass". A path shorter than recordSegments goes wholly to the record.
        const std::size_t split = std::min(recordSegments, path.size());
        const std::string record = split == 0 ? recordName : JsonReadError::JoinPath(path, 0, split);
        throw ConfigLoadError(file, record, JsonReadError::JoinPath(path, split), readError.Problem());
    } catch (const nlohmann::json::parse_error& parseError) {
        throw ConfigLoadError(file, {}, {}, std::string("is not valid JSON: ") + parseError.what());
    } catch (const std::exception& other) {
        throw ConfigLoadError(file, recordName, {}, other.what());
    }
}

}  // namespace torvane
