#pragma once

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

namespace torvane {

// A configuration file that cannot be used. what() is the whole message a user needs: the
// file, the record and the field when they are known, and the problem, as in
// "Metagame/CarConfig.json: record 1a2b... (Rook): field baseParams.mass: must be above 0, is 0".
class ConfigLoadError : public std::runtime_error {
public:
    ConfigLoadError(std::string file, std::string record, std::string field, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& Record() const { return _record; }
    const std::string& Field() const { return _field; }
    const std::string& Problem() const { return _problem; }

    // The same error with the file and the record filled in where they were not known yet.
    ConfigLoadError In(const std::string& file, const std::string& record = {}) const;

    // Turns the error of reading or checking a file into a ConfigLoadError of that file.
    // recordSegments: how many leading segments of a JSON path name the record (a list name
    // and a position: 2; an id key: 1; a one-object file: 0, the record is then recordName).
    [[noreturn]] static void Rethrow(std::exception_ptr error, const std::string& file, std::size_t recordSegments,
                                     const std::string& recordName = {});

private:
    static std::string Compose(const std::string& file, const std::string& record, const std::string& field, const std::string& problem);

    std::string _file;
    std::string _record;
    std::string _field;
    std::string _problem;
};

}  // namespace torvane
