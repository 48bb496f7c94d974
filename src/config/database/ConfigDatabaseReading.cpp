#include "config/database/ConfigDatabase.h"

#include "config/database/ConfigDatabaseJson.h"
#include "config/loading/ResourceLoadableJson.h"

// The reading of ConfigDatabase.json, kept apart: it instantiates the tables of every record.
namespace torvane {

template class ResourceLoadable<ConfigDatabase>;

}  // namespace torvane
