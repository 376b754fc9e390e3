#include "objinfo/ui/settings_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/title_width.h"
#include "text/latin1.h"

namespace cv {
namespace {

QString Ui(const std::string& latin1) { return QString::fromStdString(Latin1ToUtf8(latin1)); }
std::string FromUi(const QString& s) { return Utf8ToLatin1(s.toStdString()); }

// The value text beside a colour bar.
int ValueTextOfBar(int bar) { return colours_id::kRedValue + (bar - colours_id::kRed); }

}  // namespace

SettingsDialog::SettingsDialog(int command, const Settings& settings, const DialogContext& context,
                               QWidget* parent)
    : QDialog(parent), command_(command), context_(context), original_(settings), result_(settings) {
  beep = [] { QApplication::beep(); };
  const std::optional<DialogSpec> found =
      command == cmd::kDefineOrbits
          ? std::optional<DialogSpec>(OrbitDialogSpec(
                settings.orbits[context.orbitEntry >= 1 && context.orbitEntry <= static_cast<int>(kOrbitCount)
                                    ? context.orbitEntry - 1
                                    : 0]
                    .isAsteroid == 1))
          : SettingsDialogSpec(command);
  const DialogSpec form = found.value_or(DialogSpec{"", "", {}});
  setObjectName(QString::fromStdString(form.resource));
  setWindowTitle(QString::fromStdString(form.caption));
  KeepCaptionReadable(*this);
  const DialogValues values = LoadDialogValues(command, settings, context);
  colours_ = OpenColourEditor(settings);

  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  std::map<int, QButtonGroup*> groups;
  int row = 0, index = 0;
  bool besideLabel = false;
  for (const ControlSpec& c : form.controls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::kLabel:
      case ControlKind::kValueText: {
        auto* l = new QLabel(Ui(values.texts.count(c.id) ? values.texts.at(c.id) : c.text), this);
        w = l;
        if (c.kind == ControlKind::kLabel && c.id == 0) {
          grid->addWidget(l, row, 0);
          besideLabel = true;
          continue;
        }
        break;
      }
      case ControlKind::kEdit: {
        auto* e = new QLineEdit(Ui(values.texts.count(c.id) ? values.texts.at(c.id) : ""), this);
        e->setMaxLength(255);
        w = e;
        break;
      }
      case ControlKind::kCheck: {
        auto* b = new QCheckBox(Ui(c.text), this);
        b->setChecked(values.checked.count(c.id) && values.checked.at(c.id));
        w = b;
        break;
      }
      case ControlKind::kRadio: {
        auto* b = new QRadioButton(Ui(c.text), this);
        if (!groups.count(c.group)) groups[c.group] = new QButtonGroup(this);
        groups[c.group]->addButton(b);
        b->setChecked(values.checked.count(c.id) && values.checked.at(c.id));
        w = b;
        break;
      }
      case ControlKind::kScrollBar: {
        auto* s = new QScrollBar(Qt::Horizontal, this);
        s->setRange(c.group, c.maximum);
        s->setSingleStep(1);
        s->setPageStep(command == cmd::kSetColours ? 32 : 10);
        s->setMinimumWidth(200);
        s->setValue(values.positions.count(c.id) ? values.positions.at(c.id) : c.group);
        const int id = c.id;
        connect(s, &QScrollBar::valueChanged, this, [this, id](int v) { ScrollBarMoved(id, v); });
        w = s;
        break;
      }
      case ControlKind::kCombo: {
        auto* box = new QComboBox(this);
        for (const std::string& name : ColourItemNames()) box->addItem(Ui(name));
        box->setCurrentIndex(0);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int item) {
          SelectColourItem(colours_, item);
          ShowColourItem();
        });
        w = box;
        break;
      }
    }
    w->setObjectName(QString::number(c.id));
    w->setProperty("controlId", c.id);
    controls_[c.id] = w;
    if (command == cmd::kPlanets) {  // one planet a row
      grid->addWidget(w, index / 4, index % 4);
    } else if (besideLabel) {
      grid->addWidget(w, row++, 1);
    } else {
      grid->addWidget(w, row++, 0, 1, 2);
    }
    besideLabel = false;
    ++index;
  }
  if (command == cmd::kSetColours) {
    for (int id = colours_id::kSchemeColour; id <= colours_id::kSchemeRed; ++id)
      if (auto* b = qobject_cast<QRadioButton*>(controls_[id]))
        connect(b, &QRadioButton::toggled, this, [this, id](bool on) {
          if (on) colours_.scheme = static_cast<std::uint8_t>(SchemeOfRadio(id));
        });
    sample_ = new QWidget(this);
    sample_->setObjectName(QString::number(colours_id::kSample));
    sample_->setAutoFillBackground(true);
    sample_->setFixedSize(48, 48);
    outer->addWidget(sample_, 0, Qt::AlignRight);
    ShowColourItem();
  }
  if (command == cmd::kDefineOrbits) {
    if (auto* b = qobject_cast<QRadioButton*>(controls_[orbit_id::kAsteroid]))
      connect(b, &QRadioButton::toggled, this, [this](bool on) { Relabel(on); });
  }
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::number(dialog_id::kOk));
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(QString::number(dialog_id::kCancel));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { TryAccept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::ScrollBarMoved(int id, int value) {
  if (command_ == cmd::kMagnitudeLimit) {
    if (auto* l = qobject_cast<QLabel*>(
            controls_[id == magnitude_id::kStarBar ? magnitude_id::kStarValue : magnitude_id::kDeepSkyValue]))
      l->setText(QString::number(value / 10.0, 'f', 1));
    return;
  }
  if (command_ == cmd::kSetColours) {
    if (id == colours_id::kRed) colours_.red = value;
    if (id == colours_id::kGreen) colours_.green = value;
    if (id == colours_id::kBlue) colours_.blue = value;
    if (auto* l = qobject_cast<QLabel*>(controls_[ValueTextOfBar(id)])) l->setText(QString::number(value));
    if (sample_) {
      QPalette p = sample_->palette();
      p.setColor(QPalette::Window, SampleColour());
      sample_->setPalette(p);
    }
  }
}

QColor SettingsDialog::SampleColour() const { return QColor(colours_.red, colours_.green, colours_.blue); }

void SettingsDialog::ShowColourItem() {
  const int values[3] = {colours_.red, colours_.green, colours_.blue};
  for (int k = 0; k < 3; ++k)
    if (auto* s = qobject_cast<QScrollBar*>(controls_[colours_id::kRed + k])) {
      const QSignalBlocker block(s);
      s->setValue(values[k]);
      if (auto* l = qobject_cast<QLabel*>(controls_[ValueTextOfBar(colours_id::kRed + k)]))
        l->setText(QString::number(values[k]));
    }
  if (sample_) {
    QPalette p = sample_->palette();
    p.setColor(QPalette::Window, SampleColour());
    sample_->setPalette(p);
  }
}

void SettingsDialog::Relabel(bool asteroid) {
  for (const auto& [id, text] : OrbitTypeLabels(asteroid))
    if (auto* l = qobject_cast<QLabel*>(controls_[id])) l->setText(Ui(text));
  if (auto* e = qobject_cast<QLineEdit*>(controls_[orbit_id::kMeanAnomaly])) {
    if (!asteroid) {
      e->setText("not used for comets");
    } else if (e->text() == "not used for comets") {
      e->setText("0.0000");
    }
    e->setEnabled(asteroid);
  }
}

DialogValues SettingsDialog::Collect() const {
  DialogValues v;
  for (const auto& [id, w] : controls_) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) v.texts[id] = FromUi(e->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) v.checked[id] = b->isChecked();
    if (auto* s = qobject_cast<QScrollBar*>(w)) v.positions[id] = s->value();
    if (auto* c = qobject_cast<QComboBox*>(w)) v.positions[id] = c->currentIndex();
  }
  return v;
}

bool SettingsDialog::TryAccept() {
  Settings s = original_;
  if (command_ == cmd::kSetColours) {
    StoreColourEditor(colours_, s);
    failedControl_ = 0;
  } else {
    failedControl_ = StoreDialogValues(command_, Collect(), s, context_);
  }
  if (failedControl_ != 0) {
    if (beep) beep();
    if (auto* e = qobject_cast<QLineEdit*>(controls_[failedControl_])) {
      e->selectAll();
      e->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  result_ = s;
  accept();
  return true;
}

bool HasSettingsDialogCommand(int commandId) { return HasSettingsDialog(commandId); }

bool RunSettingsDialog(int commandId, SettingsState& state, SettingsHost& host, const DialogContext& context,
                       QWidget* parent) {
  if (!HasSettingsDialog(commandId)) return false;
  SettingsDialog dialog(commandId, state.settings, context, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Every stored dialog, the time entries too, can be taken back with Undo.
  SaveUndo(state, host);
  state.settings = dialog.Result();
  if (commandId != cmd::kFieldSize) MarkSettingsChanged(state);
  return true;
}

}  // namespace cv
