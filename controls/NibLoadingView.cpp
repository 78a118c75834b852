// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/NibLoadingView.h"

#include "platform/toolkit/ToolkitLogging.h"
#include "platform/toolkit/InterfaceLibrary.h"

// Loads the interface file its subclass names and fits the content to the view. Both
// initWithSuperview and awakeFromNib go through loadNib, which sets m_nibHasBeenLoaded only on
// success, so a failed load can be tried again. Construction loads nothing, because virtual calls
// would not reach the subclass yet.
NibLoadingView::NibLoadingView(QWidget* parent)
    : QWidget(parent)
{
}

void NibLoadingView::initWithSuperview(QWidget* superview)
{
    // Sized before loading, since loadNib fits the content to the current width and height.
    if (superview)
        setGeometry(0, 0, superview->width(), superview->height());
    loadNib();
    if (m_nibHasBeenLoaded && superview) {
        setParent(superview);
        show();
    }
}

void NibLoadingView::loadNib()
{
    if (m_nibHasBeenLoaded)
        return;
    const QString name = nibName();
    QWidget* topLevel = InterfaceLibrary::shared().load(name, this,
        QStringLiteral("Nib named '%1' failed loading from Class %2"),
        { name, QString::fromLatin1(metaObject()->className()) });
    if (!topLevel)
        return;
    m_nibHasBeenLoaded = true;
    m_topLevel = topLevel;
    // A content view that is already set takes precedence over the top-level widget.
    if (!m_contentView)
        m_contentView = topLevel;
    m_contentView->setParent(this);
    m_contentView->setGeometry(0, 0, width(), height());
    m_contentView->show();
    contentViewDidAddToSuperView();
    nibDidLoad();
}

void NibLoadingView::awakeFromNib()
{
    if (m_nibHasBeenLoaded)
        return;
    loadNib();
    if (!m_nibHasBeenLoaded || !m_contentView)
        qCWarning(lcToolkit).noquote() << QStringLiteral("No subview found for view %1").arg(objectName());
}

void NibLoadingView::removeFromSuperview()
{
    if (m_contentView && m_contentView->parentWidget()) {
        contentViewWillBeRemovedFromSuperView();
        m_contentView->hide();
        m_contentView->setParent(nullptr);
        m_contentView->deleteLater();
    }
}
