#include "squareform.h"

#include "catalog.h"
#include "controls.h"
#include "shell.h"
#include "square/composition.h"

SquareForm::SquareForm(const QString &name, int dimension, int gridRows)
    : Form(name), dimension_(dimension), order_(square::orderOf(dimension)) {
    setWindowTitle(QStringLiteral("%1차원 Veltrim").arg(dimension));
    setWindowIcon(shell::programIcon());

    Label1 = controls::label("Label1", QStringLiteral("중앙수를 입력하세요"), Qt::AlignHCenter);
    Num = controls::textBox("Num", QStringLiteral("0"), Qt::AlignHCenter);
    Num->setAccessibleName(Label1->text());
    grdGrid = new FlexGrid(gridRows, order_);
    grdGrid->setObjectName("grdGrid");
    grdGrid->setAccessibleName(windowTitle());
    Exit = controls::commandButton("Exit", QStringLiteral("종료"));
    Exit->setFont(controls::gulim(12));
    cmdHelp = controls::commandButton("cmdHelp", QStringLiteral("도움말(F1)"));

    connect(Num, &QLineEdit::textChanged, this, &SquareForm::NumChange);
    connect(Exit, &QPushButton::clicked, this, [this] { shell::confirmExit(this); });
    connect(cmdHelp, &QPushButton::clicked, this, &SquareForm::ShowHelp);
    shell::bindHelpKey(this, cmdHelp);
}

void SquareForm::placeFrame(QPoint num, QRect label1, QRect grid, QPoint exit, QPoint help) {
    place(Num, num.x(), num.y(), 855, 280);
    place(Label1, label1.x(), label1.y(), label1.width(), label1.height());
    place(grdGrid, grid.x(), grid.y(), grid.width(), grid.height());
    place(Exit, exit.x(), exit.y(), 735, 495);
    place(cmdHelp, help.x(), help.y(), 1095, 495);
}

QPushButton *SquareForm::addDimensionButton(const char *name, int dimension, int left, int top) {
    auto *button = place(controls::commandButton(name, QString::number(dimension)), left, top, 495, 495);
    button->setFont(controls::gulim(14.25, true));
    connect(button, &QPushButton::clicked, this, [this, dimension] {
        Forms::instance().unload(this);
        catalog::showSquareForm(dimension);
    });
    return button;
}

QPushButton *SquareForm::addViewButton(const char *name, const QString &caption, int left, int top,
                                       int width, void (*show)(SquareForm *)) {
    auto *button = place(controls::commandButton(name, caption), left, top, width, 495);
    connect(button, &QPushButton::clicked, this, [this, show] { show(this); });
    return button;
}

void SquareForm::ShowHelp() { shell::ShowHelp(this); }

void SquareForm::NumChange() {
    if (Num->text().isEmpty()) return;
    if (Num->text() == QLatin1String("-")) return;
    runChecked([this] {
        FillSquare();
        ShowStatistics();
    });
}

void SquareForm::FillSquare() {
    for (int row = 0; row < order_; ++row) FillRow(row);
}

void SquareForm::FillRow(int row) {
    static constexpr square::OffsetTable kTables[] = {
        square::OffsetTable(1), square::OffsetTable(2), square::OffsetTable(3), square::OffsetTable(4)};
    const square::OffsetTable &table = kTables[dimension_ - 1];
    const int centre = square::centreOf(dimension_);
    for (int col = 0; col < order_; ++col) {
        const double n = centreNumber();
        const double value = row == centre && col == centre ? n : n + table.at(row, col);
        grdGrid->setTextMatrix(row, col, numtext::format(value).view());
    }
}

QLabel *SquareForm::addLabel(const char *name, const QString &caption, int left, int top, int width,
                             Qt::Alignment alignment) {
    return place(controls::label(name, caption, alignment), left, top, width, 255);
}

void SquareForm::ShowStatistics() {
    for (const Statistic &statistic : statistics_) {
        QString caption;
        switch (statistic.kind) {
            case Statistic::Times:
                caption = numtext::toText(statistic.value * centreNumber());
                break;
            case Statistic::Plus: {
                const double n = centreNumber();
                caption = numtext::toText(statistic.value ? n + statistic.value : n);
                break;
            }
            case Statistic::Doubled: {
                const double n = centreNumber();
                caption = numtext::toText(n + n);
                break;
            }
            case Statistic::AsTyped:
                caption = centreText();
                break;
        }
        statistic.label->setText(caption);
        fitCaption(statistic.label);
    }
}

void SquareForm::runChecked(const std::function<void()> &steps) {
    try {
        steps();
        clearFailure();
    } catch (const numtext::ValueError &error) {
        markFailure(error.failure());
    }
}

void SquareForm::markFailure(numtext::Failure failure) {
    const QString message = failure == numtext::Failure::NotANumber
                                ? QStringLiteral("숫자가 아닙니다")
                                : QStringLiteral("범위를 벗어난 값입니다");
    QPalette marked = palette();
    marked.setColor(QPalette::Base, QColor(255, 220, 220));
    Num->setPalette(marked);
    Num->setToolTip(message);
    Num->setAccessibleDescription(message);
    marked_ = true;
}

void SquareForm::clearFailure() {
    if (!marked_) return;
    Num->setPalette(QPalette());
    Num->setToolTip(QString());
    Num->setAccessibleDescription(QString());
    marked_ = false;
}
