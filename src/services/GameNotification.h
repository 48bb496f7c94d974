#pragma once

#include <string>

#include "foundation/time/DateTime.h"

namespace Oxbel::Modules {

// One local notification.
struct GameNotification {
    std::string Message;
    std::string Title;
    // The notification's tag.
    std::string AnalyticsId;
    std::string PictureTitle;
    std::string PictureText;
    std::string PictureUrl;
    // A picture among the application's own resources, without the "notification_" prefix.
    std::string PictureName;
    std::string PictureExtension;
    std::string BackgroundImage;
    std::string BackgroundIcon;
    std::string NotificationIcon;
    std::string TitleColor;
    std::string DescriptionColor;
    torvane::DateTime FireUtcDate;
};

}  // namespace Oxbel::Modules
