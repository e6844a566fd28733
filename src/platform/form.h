// Top-level forms: one instance of each at most, created and loaded when first shown, destroyed
// when unloaded or closed. The program ends at the exit confirmation or when its last form closes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>

class QLabel;

class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(const QString &name);
    ~Form() override;

    // Client-area position and size on the screen, in twips.
    void setClientArea(int left, int top, int width, int height);

    // Places a child control, in twips within the client area.
    template <class W>
    W *place(W *widget, int left, int top, int width, int height) {
        placeWidget(widget, left, top, width, height);
        return widget;
    }

protected:
    friend class Forms;
    // A form closed by the user is unloaded at once, though Qt destroys it a moment later.
    void closeEvent(QCloseEvent *event) override;
    // Runs once per loading, before the window shows.
    virtual void load() {}

    // Widens a one-line caption about its alignment until it reads whole; never narrows.
    static void fitCaption(QLabel *label);

    // Chains the focus through `order`; the first control takes the focus when the form opens.
    void setTabOrder(std::initializer_list<QWidget *> order);

private:
    void placeWidget(QWidget *widget, int left, int top, int width, int height);
    // Once the form has started to leave, no press on it changes anything.
    void stopAnswering();
};

class Forms : public QObject {
    Q_OBJECT

public:
    static Forms &instance();

    // The loaded form called `name`, or nullptr.
    Form *find(const QString &name) const;

    // Shows the form called `name` modeless: a loaded one as it is, otherwise a new one from
    // `create`, loaded first.
    Form *show(const QString &name, const std::function<Form *()> &create);

    template <class F, class... Args>
    F *show(const QString &name, Args &&...args) {
        return static_cast<F *>(show(name, [&] { return new F(std::forward<Args>(args)...); }));
    }

    // Unloads a form without ending the program, also when it was the last one. From then on a
    // press on the form, also one already under way, does nothing.
    void unload(Form *form);

    // Closes every form at once and ends the program.
    void endProgram();

    int loadedCount() const;

signals:
    void programEnded();

private:
    friend class Form;
    void forget(const QString &name, const Form *form);
    void end();

    std::map<QString, QPointer<Form>> loaded_;
};
