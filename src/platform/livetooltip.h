// A tooltip that holds a whole text and follows it: while it still shows, it changes with the text
// and goes when there is none, so it never holds a number its place no longer holds.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class LiveToolTip {
public:
    // Shows `text`, in lines a screen can hold, at `globalPos` for `widget`, over `rect` of it.
    void show(const QPoint &globalPos, const QString &text, QWidget *widget,
              const QRect &rect = {});
    // Whether the tooltip last shown still shows.
    bool isShowing() const;
    // Renews a tooltip that still shows with `text`, or hides it where `text` is empty.
    void follow(const QString &text);
    // Hides the tooltip if it still shows.
    void hide();

private:
    QPoint at_;
    QPointer<QWidget> widget_;
    QRect rect_;
    QString shown_;
};
