// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

// A view that fills itself from the interface file its subclass names. Make it with
// create<T>(superview, ...) so that the hooks reach the subclass.
class NibLoadingView : public QWidget {
    Q_OBJECT
public:
    template <typename T, typename... Args>
    static T* create(QWidget* superview, Args&&... args)
    {
        T* view = new T(std::forward<Args>(args)...);
        static_cast<NibLoadingView*>(view)->initWithSuperview(superview);
        return view;
    }

    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view) { m_contentView = view; }
    bool nibHasBeenLoaded() const { return m_nibHasBeenLoaded; }

    // Loads the file once.
    void loadNib();
    // For a view placed by another interface file's builder.
    void awakeFromNib();
    // Takes the content out (the view itself stays).
    void removeFromSuperview();

protected:
    explicit NibLoadingView(QWidget* parent = nullptr);
    void initWithSuperview(QWidget* superview);

    virtual QString nibName() const { return {}; }
    virtual void nibDidLoad() { }
    virtual void contentViewDidAddToSuperView() { }
    virtual void contentViewWillBeRemovedFromSuperView() { }

private:
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_topLevel;
    bool m_nibHasBeenLoaded = false;
};
