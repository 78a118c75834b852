// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"

#include <QScrollBar>

// Builds item lists from letter patterns and hosts a browser in a borderless scroll area for
// tests. A letter's position becomes part of its identifier, so "GI" gives "g0" and "1", and
// requests for an item can be looked up by its index. Letters other than G, L and N make plain
// image items.
QList<ImageBrowserBaseItemPtr> makeBrowserItems(const QString& kinds)
{
    QList<ImageBrowserBaseItemPtr> items;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QChar kind = kinds.at(i);
        if (kind == QLatin1Char('G') || kind == QLatin1Char('L')) {
            auto group = ImageBrowserGroupItem::create();
            group->setIdentifier(QStringLiteral("g%1").arg(i));
            group->setGroupTitle(QStringLiteral("Group %1").arg(i));
            group->setUseLargeFont(kind == QLatin1Char('L'));
            items << group;
        } else {
            auto item = ImageBrowserItem::create();
            item->setIdentifier(QString::number(i));
            if (kind == QLatin1Char('N'))
                item->setDisplayName(QStringLiteral("Item %1").arg(i));
            items << item;
        }
    }
    return items;
}

// setWidget hands the browser to the scroll area, which deletes it, so browser must not be used
// once area is gone.
BrowserInScrollArea::BrowserInScrollArea(QSize viewportSize, ImageBrowserView* created)
    : area(std::make_unique<QScrollArea>())
    , browser(created ? created : new ImageBrowserView)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->resize(viewportSize);
    area->setWidget(browser);
}

void BrowserInScrollArea::scrollTo(int y) { area->verticalScrollBar()->setValue(y); }
