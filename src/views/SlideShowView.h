#pragma once

#include "platform/View.h"

namespace tolmaren::views {

// The view that plays a screen, opened by play with the data object
// {screenId}. For now it only stands in: it hides the navigation bar when
// activated and shows nothing.
class SlideShowView : public platform::View
{
    Q_OBJECT
    Q_PROPERTY(QString screenId READ screenId CONSTANT)
public:
    explicit SlideShowView(QQuickItem *parent = nullptr);

    QString screenId() const;
};

} // namespace tolmaren::views
