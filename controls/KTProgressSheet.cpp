// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTProgressSheet.h"

#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Keeps one fixed-size dialog, built by the constructor, and shows it without a modal loop of its
// own, so the caller's work goes on between updates. The setters change a widget and then run
// pumpEvents(), which gets it painted while the main thread is busy. Once opened over a window the
// dialog is that window's child and is deleted with it, so methods check for null before they
// touch the widgets.
constexpr int WindowHeight = 100;
// Frames are given bottom-up; the window is top-down.
QRect flipped(int x, int y, int w, int h) { return QRect(x, WindowHeight - y - h, w, h); }
constexpr int ProgressScale = 1000;
}

KTProgressSheet::KTProgressSheet(QObject* parent)
    : QObject(parent)
{
    createWindow();
}

// A dialog already deleted by its parent window reads as null here, and deleting null does
// nothing.
KTProgressSheet::~KTProgressSheet() { delete m_window.data(); }

void KTProgressSheet::createWindow()
{
    if (m_window)
        return;
    m_window = new QDialog(nullptr, Qt::Sheet);
    m_window->setFixedSize(600, WindowHeight);

    m_messageTextField = new QLabel(m_window);
    QFont bold = m_messageTextField->font();
    bold.setBold(true);
    m_messageTextField->setFont(bold);
    // Bottom-up 64 with a height of 20 becomes a top of 100 - 64 - 20 = 16.
    m_messageTextField->setGeometry(flipped(80, 64, 500, 20));

    m_informativeTextField = new QLabel(m_window);
    QFont small = m_informativeTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_informativeTextField->setFont(small);
    m_informativeTextField->setGeometry(flipped(80, 40, 500, 20));

    m_progress = new QProgressBar(m_window);
    m_progress->setGeometry(flipped(80, 10, 500, 24));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 0); // indeterminate until the first value

    m_iconView = new QLabel(m_window);
    m_iconView->setGeometry(flipped(12, 12, 56, 76));
    m_iconView->setAlignment(Qt::AlignCenter);
}

// Painting, timers and posted events run here, while clicks and keys stay queued for a later pass
// of the event loop. Other code can therefore run inside a setter.
void KTProgressSheet::pumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void KTProgressSheet::setMessage(const QString& message)
{
    if (!m_window)
        return; // gone with its parent window
    m_messageTextField->setText(message);
    pumpEvents();
}

QString KTProgressSheet::message() const { return m_messageTextField ? m_messageTextField->text() : QString(); }

void KTProgressSheet::setInformative(const QString& informative)
{
    if (!m_window)
        return;
    m_informativeTextField->setText(informative);
    pumpEvents();
}

QString KTProgressSheet::informative() const
{
    return m_informativeTextField ? m_informativeTextField->text() : QString();
}

void KTProgressSheet::setIcon(const QPixmap& icon)
{
    // Kept before the window check, so icon() still answers when the window is gone.
    m_icon = icon;
    if (!m_window)
        return;
    // Scaled down proportionally, never up.
    const QSize box = m_iconView->size();
    // The box is 56 by 76: a 128 by 128 icon becomes 56 by 56, a 32 by 32 one stays as it is.
    if (!icon.isNull() && (icon.width() > box.width() || icon.height() > box.height()))
        m_iconView->setPixmap(icon.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_iconView->setPixmap(icon);
    pumpEvents();
}

QPixmap KTProgressSheet::icon() const { return m_icon; }

void KTProgressSheet::setProgress(double progress)
{
    if (!m_window)
        return;
    m_progress->setRange(0, ProgressScale);
    // Clamped, then rounded to the nearest step: 0.3337 gives 333.7 + 0.5, cut to 334, and 1.7
    // gives 1000.
    m_progress->setValue(int(qBound(0.0, progress, 1.0) * ProgressScale + 0.5));
    m_progress->repaint();
    pumpEvents();
}

double KTProgressSheet::progress() const
{
    // A maximum of 0 marks the indeterminate bar, which has no value to report.
    if (!m_progress || m_progress->maximum() == 0)
        return 0.0;
    return double(m_progress->value()) / ProgressScale;
}

void KTProgressSheet::openAsSheetForWindow(QWidget* window)
{
    if (!m_window)
        return;
    // The button is made once, so opening the sheet again does not shorten the bar a second time.
    if (m_cancelTarget && !m_cancelSelector.isEmpty() && !m_cancelButton) {
        m_cancelButton = new QPushButton(localized(QStringLiteral("_Common_Cancel")), m_window);
        m_cancelButton->resize(m_cancelButton->sizeHint());
        m_cancelButton->move(590 - m_cancelButton->width(), WindowHeight - 5 - m_cancelButton->height());
        connect(m_cancelButton, &QPushButton::clicked, this, [this] {
            if (m_cancelTarget)
                invokeSelector(m_cancelTarget, m_cancelSelector, QVariant::fromValue(static_cast<QObject*>(this)));
        });
        QRect bar = m_progress->geometry();
        // With a button 80 wide the bar shrinks from 500 to 410 and ends at 490, 20 short of the
        // button at 510.
        bar.setWidth(bar.width() - (10 + m_cancelButton->width()));
        m_progress->setGeometry(bar);
    }
    QWidget* parentWindow = window ? window->window() : nullptr;
    // Changing the parent of a widget hides it and hands its ownership to the new parent, so this
    // is done before open() and only when the parent differs.
    if (m_window->parentWidget() != parentWindow)
        m_window->setParent(parentWindow, Qt::Sheet);
    m_window->setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    m_window->open();
    pumpEvents();
}

void KTProgressSheet::close()
{
    // The dialog is hidden but not deleted, so the sheet can be opened again.
    if (m_window) {
        m_window->done(QDialog::Accepted);
        m_window->hide();
    }
    pumpEvents();
}
