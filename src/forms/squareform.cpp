/*
 * Base of every square form. The constructor creates Num, an order×order grid, exit and help, and
 * wires every edit of Num to a rebuild. A subclass then places these with placeFrame and adds
 * dimension buttons, view buttons and statistics labels; its load fills, shades and colours the
 * grid. Every number shown comes from Num through centreNumber, which may throw
 * numtext::ValueError. runChecked turns that error into a mark on Num that stays until a later run
 * completes.
 */
#include "forms/squareform.h"

#include "forms/catalog.h"
#include "forms/cellformat.h"
#include "forms/shell.h"
#include "platform/controls.h"
#include "square/composition.h"

SquareForm::SquareForm(const QString &name, int dimension)
    : Form(name), dimension_(dimension), order_(square::orderOf(dimension)) {
    setWindowTitle(QStringLiteral("%1차원 Veltrim").arg(dimension));
    setWindowIcon(shell::programIcon());

    Label1 = controls::label("Label1", QStringLiteral("중앙수를 입력하세요"), Qt::AlignHCenter);
    Num = controls::textBox("Num", QStringLiteral("0"), Qt::AlignHCenter);
    Num->setAccessibleName(Label1->text());
    grdGrid = new FlexGrid(order_, order_);
    grdGrid->setObjectName("grdGrid");
    grdGrid->setAccessibleName(windowTitle());
    Exit = controls::commandButton("Exit", QStringLiteral("종료"));
    Exit->setFont(controls::gulim(12));
    cmdHelp = controls::commandButton("cmdHelp", QStringLiteral("도움말(F1)"));

    // Each text change calls NumChange, which rebuilds the square and the statistics.
    connect(Num, &QLineEdit::textChanged, this, &SquareForm::NumChange);
    connect(Exit, &QPushButton::clicked, this, [this] { shell::confirmExit(this); });
    connect(cmdHelp, &QPushButton::clicked, this, &SquareForm::ShowHelp);
    shell::bindHelpKey(this, cmdHelp);
}

void SquareForm::placeFrame(QPoint num, QRect label1, QRect grid, QPoint exit, QPoint help) {
    // Only positions differ between forms; Num, Exit and help keep fixed sizes in twips.
    place(Num, num.x(), num.y(), 855, 280);
    place(Label1, label1.x(), label1.y(), label1.width(), label1.height());
    place(grdGrid, grid.x(), grid.y(), grid.width(), grid.height());
    place(Exit, exit.x(), exit.y(), 735, 495);
    place(cmdHelp, help.x(), help.y(), 1095, 495);
}

QPushButton *SquareForm::addDimensionButton(const char *name, int dimension, int left, int top) {
    auto *button =
        place(controls::commandButton(name, QString::number(dimension)), left, top, 495, 495);
    button->setFont(controls::gulim(14.25, true));
    connect(button, &QPushButton::clicked, this,
            [this, dimension] { catalog::leaveFor(this, dimension); });
    return button;
}

QPushButton *SquareForm::addViewButton(const char *name, const QString &caption, int left, int top,
                                       int width, void (*show)(SquareForm *)) {
    auto *button = place(controls::commandButton(name, caption), left, top, width, 495);
    connect(button, &QPushButton::clicked, this, [this, show] { show(this); });
    return button;
}

void SquareForm::ShowHelp() {
    shell::ShowHelp(this);
}

void SquareForm::NumChange() {
    // Empty or lone-minus text returns before any conversion, so the grid, the labels and any
    // failure mark keep their last state.
    if (Num->text().isEmpty()) return;
    // A lone minus, as typed or as a Korean input method types it in full width.
    if (Num->text() == QLatin1String("-") || Num->text() == QStringLiteral("－")) return;
    // A failure while filling skips ShowStatistics.
    runChecked([this] {
        FillSquare();
        ShowStatistics();
    });
}

void SquareForm::FillSquare() {
    for (int row = 0; row < order_; ++row) FillRow(row);
}

void SquareForm::FillRow(int row) {
    // Holds one offset table per dimension, built once, so dimension_ must be 1 to 4.
    static constexpr square::OffsetTable kTables[] = {
        square::OffsetTable(1), square::OffsetTable(2), square::OffsetTable(3),
        square::OffsetTable(4)};
    const square::OffsetTable &table = kTables[dimension_ - 1];
    const int centre = square::centreOf(dimension_);
    for (int col = 0; col < order_; ++col) {
        const double n = centreNumber();
        // The centre cell shows n itself; every other cell shows n plus its table offset.
        const double value = row == centre && col == centre ? n : n + table.at(row, col);
        grdGrid->setTextMatrix(row, col, numtext::format(value));
    }
}

QLabel *SquareForm::addLabel(const char *name, const QString &caption, int left, int top,
                             int width) {
    return place(controls::label(name, caption), left, top, width, 255);
}

FitLabel *SquareForm::addValueLabel(const char *name, int left, int top, int width,
                                    Qt::Alignment alignment) {
    return place(controls::valueLabel(name, alignment), left, top, width, 255);
}

void SquareForm::addSumsAndCentreColumn(int left) {
    const QString average = QStringLiteral("평균");
    const QString sameAsCentre = QStringLiteral("(중앙수와 동일)");
    addLabel("Label2", QStringLiteral("3. 수표에 나타난 제수이 평균 표시"), left - 240, 960, 2895);
    struct SumLine {
        const char *caption;
        const char *text;
        int width;
        const char *sum, *averageCaption, *average, *same;
        int factor;
    };
    // factor is the multiple of the centre number: a line holds order_ cells and the whole square
    // order_² cells. So order 9 with centre 5 gives line sums of 45 and a total of 405.
    const SumLine lines[] = {
        {"Label3", "각 행수의 합계", 1215, "lbl31", "Label10", "lbl35", "Label4", order_},
        {"Label5", "각 열상의 합계", 1335, "lbl32", "Label11", "lbl36", "Label14", order_},
        {"Label6", "각 대각선상의 합계", 1575, "lbl33", "Label12", "lbl37", "Label15", order_},
        {"Label7", "총수의 합계", 1095, "lbl34", "Label13", "lbl38", "Label16", order_ * order_},
    };
    // Averages are held back so that statistics_ lists the four sums, then the four averages, then
    // the centre column, then anything a subclass pushes.
    std::vector<Statistic> averages;
    int top = 1320;
    for (const SumLine &line : lines) {
        addLabel(line.caption, QString::fromUtf8(line.text), left, top, line.width);
        statistics_.push_back(
            {addValueLabel(line.sum, left + 1680, top, 615), Statistic::Times, line.factor});
        addLabel(line.averageCaption, average, left + 2400, top, 375);
        averages.push_back(
            {addValueLabel(line.average, left + 2880, top, 495), Statistic::AsTyped});
        addLabel(line.same, sameAsCentre, left + 3480, top, 1335);
        // Caption rows stand 360 twips apart, with tops at 1320, 1680, 2040 and 2400.
        top += 360;
    }
    // The sums first, then the averages.
    statistics_.insert(statistics_.end(), averages.begin(), averages.end());

    addLabel("Label8", QStringLiteral("4. 중앙수가 들어있는 열의 대칭수"), left - 240, 3000, 2775);
    for (int r = 0; r < order_; ++r) {
        // Labels lbl51, lbl52 and so on, one per row of the centre column, 360 twips apart from a
        // top of 3360.
        const QByteArray name = "lbl5" + QByteArray::number(r + 1);
        statistics_.push_back(
            {addValueLabel(name.constData(), left, 3360 + 360 * r, 375, Qt::AlignRight),
             Statistic::Plus, square::centreColumnOffset(dimension_, r)});
    }
}

void SquareForm::ShowStatistics() {
    for (const Statistic &statistic : statistics_) {
        QString caption;
        // Times multiplies the factor by n. Plus adds the row offset and shows n itself when the
        // offset is 0. Doubled shows n + n.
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
                // AsTyped shows Num's text unconverted, so it never throws and keeps the spelling
                // as entered.
                caption = centreText();
                break;
        }
        // A throw inside the loop leaves earlier labels updated and later ones at their old
        // values.
        statistic.label->setValue(caption);
    }
}

void SquareForm::shadeXBlocks() {
    // With order 9, side is 3. The corners are rows 0–2 and 6–8 against columns 0–2 and 6–8, and
    // the centre is rows 3–5 against columns 3–5.
    const int side = order_ / 3;
    for (int rowBand : {0, 2 * side})
        for (int r = rowBand; r < rowBand + side; ++r)
            for (int colBand : {0, 2 * side})
                for (int c = colBand; c < colBand + side; ++c)
                    cellformat::back(grdGrid, r, c, cellformat::kGrey);
    for (int r = side; r < 2 * side; ++r)
        for (int c = side; c < 2 * side; ++c) cellformat::back(grdGrid, r, c, cellformat::kGrey);
}

void SquareForm::colourCentres(bool largestBlocks) {
    using namespace cellformat;
    // Steps of 3 starting at 1 land on the middle of every 3x3 block: rows and columns 1, 4, 7 and
    // so on.
    for (int r = 1; r < order_; r += 3)
        for (int c = 1; c < order_; c += 3) fore(grdGrid, r, c, kBlue);
    if (largestBlocks) {
        const int side = order_ / 3;
        // Order 27 gives side 9 and cells 4, 13 and 22 in each direction. These are also 3x3 block
        // centres, so pink replaces their blue.
        for (int r = side / 2; r < order_; r += side)
            for (int c = side / 2; c < order_; c += side) fore(grdGrid, r, c, kPink);
    }
    const int centre = square::centreOf(dimension_);
    // Red is set last, so the centre cell ends red whatever came before.
    fore(grdGrid, centre, centre, kRed);
}

void SquareForm::runChecked(const std::function<void()> &steps) {
    try {
        steps();
        // This line is reached only if every step succeeded; a throw leaves the remaining steps
        // unrun.
        clearFailure();
    } catch (const numtext::ValueError &error) {
        markFailure(error.failure());
    }
}

void SquareForm::markFailure(numtext::Failure failure) {
    // Every failure other than NotANumber is reported as out of range.
    const QString message = failure == numtext::Failure::NotANumber
                                ? QStringLiteral("숫자가 아닙니다")
                                : QStringLiteral("범위를 벗어난 값입니다");
    // The mark is a copy of the form's palette with a pink Base, applied to Num.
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
