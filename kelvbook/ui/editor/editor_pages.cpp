/*
 * Builds the widgets of the series editor's pages: each constructor creates its controls, lays
 * them out and leaves them in public pointers, through which the user of a page fills and reads
 * them. The files page and the extras page are one class whose kind chooses between two sets of
 * object names. The behaviour kept here is small: the item page switches its paired buttons
 * together and reports when the focus leaves its group box, and the pictures page opens its
 * context menus and folds the sample box. The controls belong to their page through Qt's parent
 * links and are destroyed with it.
 */
#include "kelvbook/ui/editor/editor_pages.h"
#include "kelvbook/ui/widgets/named_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kelvbook/ui/editor/technical_grid.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

namespace {

QSpinBox* spin(const char* name, QWidget* parent) {
  auto* s = named(new QSpinBox(parent), name);
  // A QSpinBox starts with the range 0 to 99 and clamps values outside it, so without this a count
  // of 120 would show as 99. The upper bound is the largest 32-bit int.
  s->setRange(0, 2147483647);
  return s;
}

// The built-in spoken languages and genres until a language file gives its own.
const char* const builtin_languages[] = {
    "Arabic",   "Bulgarian", "Catalan", "Chinese",   "Croatian",   "Czech",     "Danish",  "Dutch",      "English",
    "Estonian", "Finnish",   "French",  "Galician",  "German",     "Greek",     "Hebrew",  "Hungarian",  "Icelandic",
    "Italian",  "Japanese",  "Korean",  "Latvian",   "Lithuanian", "Norwegian", "Polish",  "Portuguese", "Romanian",
    "Russian",  "Serbian",   "Slovak",  "Slovenian", "Spanish",    "Swedish",   "Turkish", "Hindi",      "Indonesian"};
// Stored genre entries are positions, so the order matters as much as the texts: while this list
// is in use, "0" means Action and "5" means Drama. Inserting a genre in the middle would shift the
// meaning of every later position.
const char* const builtin_genres[] = {
    "Action",       "Adventure", "Animation",     "Crime",           "Comedy", "Drama",         "Fantasy", "Historical",
    "Horror",       "Mystery",   "Romance",       "Science Fiction", "Sports", "Thriller",      "Western", "Magic",
    "Martial Arts", "Music",     "Psychological", "Hentai",          "School", "Slice of Life", "Mecha",   "Josei",
    "Seinen",       "Military",  "Parody",        "Shoujo",          "Shounen"};

QListWidget* check_list(const char* name, const char* const* texts, std::size_t count, QWidget* parent) {
  auto* l = named(new QListWidget(parent), name);
  for (std::size_t i = 0; i < count; ++i) {
    auto* it = new QListWidgetItem(QString::fromLatin1(texts[i]), l);
    // ItemIsSelectable is left out, so a click can tick an item but does not highlight it; the
    // check states alone carry the choice. The item already joined the list through its
    // constructor's parent argument.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
  }
  return l;
}

QPixmap sample_picture() {
  QPixmap p(150, 200);
  p.fill(QColor(230, 236, 246));
  QPainter g(&p);
  g.setPen(QColor(120, 130, 150));
  // An outline drawn with a one-pixel pen is one pixel larger than the given size, so 149 by 199
  // puts the right and bottom edges on the last column and row of the 150 by 200 picture.
  g.drawRect(0, 0, 149, 199);
  g.drawText(QRect(0, 0, 150, 200), Qt::AlignCenter, QStringLiteral("150 x 200"));
  return p;
}

}  // namespace

editor_main_page::editor_main_page(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet1"));
  auto* grid = new QGridLayout(this);
  auto* form = new QFormLayout;
  auto edit = [this](const char* name) { return named(new QLineEdit(this), name); };
  title = edit("title");
  original = edit("original");
  group = edit("group");
  type = edit("type");
  quality = edit("quality");
  location = edit("location");
  link = edit("link");
  form->addRow(QStringLiteral(" Title"), title);
  form->addRow(QStringLiteral("Original Title"), original);
  form->addRow(QStringLiteral(" Group"), group);
  form->addRow(QStringLiteral(" Type"), type);
  form->addRow(QStringLiteral(" Quality"), quality);
  form->addRow(QStringLiteral(" Location"), location);
  form->addRow(QStringLiteral(" Link"), link);
  episodes = spin("episodes", this);
  total = spin("total", this);
  year = spin("year", this);
  auto caption = [this](const char* name, const char* text) {
    return named(new QLabel(QString::fromLatin1(text), this), name);
  };
  // "Episodes [listed] of [total]": the two counts side by side, each headed by its caption
  auto* counts = new QGridLayout;
  counts->addWidget(caption("Label2", "Episodes"), 0, 0);
  counts->addWidget(caption("Label4", "Total"), 0, 2);
  counts->addWidget(episodes, 1, 0);
  counts->addWidget(caption("Label3", "of"), 1, 1);
  counts->addWidget(total, 1, 2);
  // The empty fourth column takes the spare width, which keeps the two counts close together at
  // the left.
  counts->setColumnStretch(3, 1);
  form->addRow(counts);
  form->addRow(caption("Label6", "Year"), year);
  rating = named(new QComboBox(this), "rating");
  // The item order must match rating_item and item_rating: item 0 is "no rating", and item k
  // stands for the rating k - 1, so "3/5" is item 4.
  rating->addItems({QStringLiteral("-----"), QStringLiteral("0/5"), QStringLiteral("1/5"), QStringLiteral("2/5"),
                    QStringLiteral("3/5"), QStringLiteral("4/5"), QStringLiteral("5/5")});
  form->addRow(caption("Label5", "Rating"), rating);
  viewed = named(new QCheckBox(QStringLiteral("Seen"), this), "viewed");
  ongoing = named(new QCheckBox(QStringLiteral("Ongoing"), this), "ongoing");
  auto* marks = new QHBoxLayout;
  marks->addWidget(viewed);
  marks->addWidget(ongoing);
  marks->addStretch();
  form->addRow(marks);
  // The form fills the left column over both rows; the check lists and the text tabs share the
  // right column, one row each.
  grid->addLayout(form, 0, 0, 2, 1);

  // Dubs and subs start from the same texts but are separate widgets, so their ticks are
  // independent.
  dubs = check_list("dubs", builtin_languages, std::size(builtin_languages), this);
  subs = check_list("subs", builtin_languages, std::size(builtin_languages), this);
  genres = check_list("genres", builtin_genres, std::size(builtin_genres), this);
  auto* lists = new QGridLayout;
  lists->addWidget(caption("Label7", "Dubs"), 0, 0);
  lists->addWidget(caption("Label8", "Subs"), 0, 1);
  lists->addWidget(caption("Label9", "Genres"), 0, 2);
  lists->addWidget(dubs, 1, 0);
  lists->addWidget(subs, 1, 1);
  lists->addWidget(genres, 1, 2);
  grid->addLayout(lists, 0, 1);

  JvgPageControl2 = named(new QTabWidget(this), "JvgPageControl2");
  // Both sheets are created without a parent; addTab below hands them to the tab widget, which
  // then owns them.
  TabSheet9 = named(new QWidget, "TabSheet9");
  TabSheet10 = named(new QWidget, "TabSheet10");
  synopsis = named(new QPlainTextEdit(TabSheet9), "synopsis");
  comments = named(new QPlainTextEdit(TabSheet10), "comments");
  (new QVBoxLayout(TabSheet9))->addWidget(synopsis);
  (new QVBoxLayout(TabSheet10))->addWidget(comments);
  JvgPageControl2->addTab(TabSheet9, QStringLiteral(" Synopsis "));
  JvgPageControl2->addTab(TabSheet10, QStringLiteral(" Comments "));
  grid->addWidget(JvgPageControl2, 1, 1);
  // the fields and the lists share the width; the text fields stretch with their column
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // The growth policy skips fields whose horizontal policy is Fixed, so this keeps year and rating
  // at their natural width while the line edits stretch. The two counts sit in a nested grid and
  // get the same treatment.
  for (QWidget* w : std::initializer_list<QWidget*>{episodes, total, year, rating})
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

// The kind changes only names, never the structure, so a control added here appears on both pages
// and needs a name for each. The model goes to the technical grid on the second tab.
editor_item_page::editor_item_page(kind k, technical_grid_model* grid_model, QWidget* parent)
    : QWidget(parent), page_kind(k) {
  bool files = k == kind::files;
  setObjectName(files ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet3"));
  auto name = [files](const char* file_name, const char* extras_name) {
    return QString::fromLatin1(files ? file_name : extras_name);
  };
  auto* row = new QHBoxLayout(this);
  tree = new QTreeWidget(this);
  tree->setObjectName(name("files_tree", "extras_tree"));
  tree->setHeaderHidden(true);
  tree->setFixedWidth(220);
  row->addWidget(tree);

  inner_pages = new QTabWidget(this);
  inner_pages->setObjectName(name("JvgPageControl3", "JvgPageControl4"));
  row->addWidget(inner_pages, 1);
  auto* main = new QWidget;
  main->setObjectName(name("TabSheet5", "TabSheet7"));
  auto* tech = new QWidget;
  tech->setObjectName(name("TabSheet6", "TabSheet8"));
  inner_pages->addTab(main, QStringLiteral(" Main information "));
  inner_pages->addTab(tech, QStringLiteral(" Technical information "));

  const char* prefix = files ? "file_" : "extras_";
  // Builds object names such as "file_crc32" or "extras_crc32". The owner matters for the five
  // technical fields: they must lie inside group_box, because focus_changed recognises them by
  // that ancestry.
  auto field = [&](const char* key, QWidget* owner) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(key));
    return e;
  };
  auto* ml = new QVBoxLayout(main);
  auto* form = new QFormLayout;
  f_title = field("title", main);
  f_filename = field("filename", main);
  f_path = field("path", main);
  f_comment = field("comment", main);
  form->addRow(QStringLiteral(" Title"), f_title);
  form->addRow(QStringLiteral(" Filename"), f_filename);
  form->addRow(QStringLiteral(" Path to file"), f_path);
  form->addRow(QStringLiteral(" Comment"), f_comment);
  ml->addLayout(form);
  group_box = new QGroupBox(main);
  group_box->setObjectName(name("GroupBox1", "GroupBox2"));
  auto* gform = new QFormLayout(group_box);
  f_extension = field("extension", group_box);
  f_crc32 = field("crc32", group_box);
  f_size = field("size", group_box);
  f_sha1 = field("sha1", group_box);
  f_md5 = field("md5", group_box);
  gform->addRow(named(new QLabel(QStringLiteral("File extension"), group_box), files ? "Label10" : "Label15"),
                f_extension);
  gform->addRow(QStringLiteral("crc32"), f_crc32);
  gform->addRow(named(new QLabel(QStringLiteral("Size"), group_box), files ? "Label14" : "Label19"), f_size);
  gform->addRow(QStringLiteral("sha1"), f_sha1);
  gform->addRow(QStringLiteral("md5"), f_md5);
  ml->addWidget(group_box);
  // The order is the same as that of the members of item_field_texts, so index 6 is the size in
  // both. clear_fields walks this array, and a field left out of it would keep its old text.
  fields = {f_title, f_filename, f_path, f_comment, f_extension, f_crc32, f_size, f_sha1, f_md5};

  // Buttons start disabled. Edit and add are enabled right away; open, delete and apply stay off
  // until the user of the page turns them on.
  auto button = [&](const QString& n, const QString& caption, QWidget* owner) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(n);
    b->setEnabled(false);
    return b;
  };
  edit_button = button(name("file_edit", "extras_edit"), QStringLiteral("Edit this ..."), main);
  edit_button->setEnabled(true);
  open_button = button(name("file_open", "extras_open"), QStringLiteral(" Play / Open"), main);
  add_button = button(name("file_add", "extras_add"), QStringLiteral("Add more files ..."), main);
  add_button->setEnabled(true);
  delete1 = button(name("delete_file", "delete_extras"), QStringLiteral(" Delete file"), main);
  apply1 = button(name("apply_file", "apply_extras"), QStringLiteral("Apply file changes"), main);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {edit_button, open_button, add_button, delete1, apply1}) buttons->addWidget(b);
  ml->addLayout(buttons);
  ml->addStretch();

  auto* tl = new QVBoxLayout(tech);
  grid = make_technical_grid(name("techGrid", "techGrid2"), grid_model, tech);
  tl->addWidget(grid, 1);
  // Second copies of the delete and apply buttons, so that both tabs offer them.
  // set_delete_enabled and set_apply_enabled switch each pair together; enabling one button
  // directly would let the tabs disagree.
  delete2 = button(name("delete_file2", "delete_extras2"), QStringLiteral(" Delete file"), tech);
  apply2 = button(name("apply_file2", "apply_extras2"), QStringLiteral("Apply file changes"), tech);
  auto* tb = new QHBoxLayout;
  tb->addStretch();
  tb->addWidget(delete2);
  tb->addWidget(apply2);
  tl->addLayout(tb);

  set_group_fields_enabled(false);
  // focusChanged reports every focus move in the application, not just those on this page, so the
  // slot has to filter them. It also means the QApplication must exist before a page is built.
  // With the page as receiver, the connection ends when the page is destroyed.
  connect(qApp, &QApplication::focusChanged, this, &editor_item_page::focus_changed);
}

// Title, filename, path and comment are not touched. Disabling the field that has the focus makes
// Qt move the focus on, so switching the group off can itself lead to group_box_left.
void editor_item_page::set_group_fields_enabled(bool on) {
  for (QLineEdit* e : {f_extension, f_crc32, f_size, f_sha1, f_md5}) e->setEnabled(on);
}

void editor_item_page::set_apply_enabled(bool on) {
  apply1->setEnabled(on);
  apply2->setEnabled(on);
}

void editor_item_page::set_delete_enabled(bool on) {
  delete1->setEnabled(on);
  delete2->setEnabled(on);
}

// QLineEdit::clear emits textChanged when there was text but not textEdited, so a handler on
// textChanged runs here too.
void editor_item_page::clear_fields() {
  for (QLineEdit* e : fields) e->clear();
}

// Either pointer is null when the focus comes from or goes to somewhere outside the application.
// Moving from crc32 to size stays inside and emits nothing; moving from sha1 to the title emits
// the signal, and so does switching to another program from inside the box, since a null `now`
// counts as outside.
void editor_item_page::focus_changed(QWidget* old, QWidget* now) {
  bool was_inside = old && group_box->isAncestorOf(old);
  bool is_inside = now && group_box->isAncestorOf(now);
  if (was_inside && !is_inside) emit group_box_left();
}

editor_pictures_page::editor_pictures_page(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet4"));
  auto* grid = new QGridLayout(this);
  // Builds the part both picture boxes share and hands the edit, the button and the preview back
  // through the reference parameters, which are the page's own members. The layout it sets on the
  // box is a QVBoxLayout, and the code for the display image further down relies on that.
  auto picture_box = [this](const char* box_name, const char* caption, const char* edit_name, const char* browse_name,
                            const char* preview_name, QLineEdit*& edit, QPushButton*& browse, QLabel*& preview) {
    auto* box = new QGroupBox(QString::fromLatin1(caption), this);
    box->setObjectName(QString::fromLatin1(box_name));
    auto* l = new QVBoxLayout(box);
    auto* line = new QHBoxLayout;
    edit = named(new QLineEdit(box), edit_name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    browse = named(new QPushButton(QStringLiteral("..."), box), browse_name);
    line->addWidget(edit, 1);
    line->addWidget(browse);
    l->addLayout(line);
    preview = named(new QLabel(box), preview_name);
    preview->setAlignment(Qt::AlignCenter);
    // Only with this policy does the label emit customContextMenuRequested, which the connections
    // below need to open the menus.
    preview->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(preview, 1);
    return box;
  };
  QGroupBox* shot = picture_box("Label23", "Screenshot", "screenshot", "browse_screen", "screen_image", screenshot,
                                browse_screen, screen_image);
  // Keeps room for the preview, and a place to right-click, while no picture is set.
  screen_image->setMinimumSize(200, 150);
  auto* shot_note =
      new QLabel(QStringLiteral("The screenshot, is only displayed within the program. This image will not appear in "
                                "the final HTML output file."),
                 shot);
  shot_note->setObjectName(QStringLiteral("Label20"));
  shot_note->setWordWrap(true);
  shot->layout()->addWidget(shot_note);
  QGroupBox* disp =
      picture_box("Label24", "Display image", "image", "browse_image", "image_image", image, browse_image, image_image);
  image_image->setFixedSize(150, 200);
  // The picture's size is fixed, so its notes stand beside it: below it they would need more
  // height than the smallest window leaves and would be drawn over the picture.
  auto* disp_layout = static_cast<QVBoxLayout*>(disp->layout());
  // Takes the preview out of the vertical layout so that it can be placed in the row beside the
  // notes; it remains a child of the box throughout. The cast above holds because picture_box
  // gives each box a QVBoxLayout.
  disp_layout->removeWidget(image_image);
  auto* beside = new QHBoxLayout;
  beside->addWidget(image_image, 0, Qt::AlignTop);
  auto* notes = new QVBoxLayout;
  auto* dimensions = named(new QLabel(QStringLiteral("Dimensions: 150 x 200"), disp), "Label22");
  dimensions->setWordWrap(true);
  notes->addWidget(dimensions);
  auto* disp_note = named(new QLabel(QStringLiteral("This mage will be displayed in the HTML file."), disp), "Label21");
  disp_note->setWordWrap(true);
  notes->addWidget(disp_note);
  // The stretch pushes both notes to the top, level with the upper edge of the picture.
  notes->addStretch(1);
  beside->addLayout(notes, 1);
  disp_layout->addLayout(beside, 1);
  grid->addWidget(shot, 0, 0);
  grid->addWidget(disp, 0, 1);

  // Creates one preview menu and returns its two actions through the references. Nothing is
  // connected to the actions here; their effect is up to the user of the page.
  auto menu = [this](const char* name, const char* add_name, const char* delete_name, QAction*& add, QAction*& del) {
    auto* m = named(new QMenu(this), name);
    add = m->addAction(QStringLiteral("Add image"));
    add->setObjectName(QString::fromLatin1(add_name));
    del = m->addAction(QStringLiteral("Delete image"));
    del->setObjectName(QString::fromLatin1(delete_name));
    return m;
  };
  JvPopupMenu1 = menu("JvPopupMenu1", "Addimage1", "Deleteimage1", Addimage1, Deleteimage1);
  JvPopupMenu2 = menu("JvPopupMenu2", "Addimage2", "Deleteimage2", Addimage2, Deleteimage2);
  // The signal gives the position in the label's own coordinates, while popup expects screen
  // coordinates. popup returns at once instead of waiting for a choice.
  connect(screen_image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { JvPopupMenu1->popup(screen_image->mapToGlobal(p)); });
  connect(image_image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { JvPopupMenu2->popup(image_image->mapToGlobal(p)); });

  JvGroupBox1 = named(new QGroupBox(QStringLiteral("  Sample images  "), this), "JvGroupBox1");
  // The box starts folded, so this height and the hidden sample must agree with the folded state
  // in JvNavIconButton1Click.
  JvGroupBox1->setFixedHeight(46);
  auto* sl = new QHBoxLayout(JvGroupBox1);
  sl->setContentsMargins(6, 2, 6, 2);
  JvNavIconButton1 = named(new QToolButton(JvGroupBox1), "JvNavIconButton1");
  JvNavIconButton1->setArrowType(Qt::DownArrow);
  JvImage4 = named(new QLabel(JvGroupBox1), "JvImage4");
  JvImage4->setPixmap(sample_picture());
  JvImage4->hide();
  JvLabel1 = new link_label(QStringLiteral("JvLabel1"), QStringLiteral("go to image gallery ..."), JvGroupBox1);
  sl->addWidget(JvNavIconButton1, 0, Qt::AlignTop);
  sl->addWidget(JvImage4);
  sl->addWidget(JvLabel1, 1, Qt::AlignTop);
  grid->addWidget(JvGroupBox1, 1, 0, 1, 2);
  connect(JvNavIconButton1, &QToolButton::clicked, this, &editor_pictures_page::JvNavIconButton1Click);
}

// The box height is the only record of the fold, so the value tested must equal the one set when
// unfolding. From 46 the first click gives 246 and shows the sample, the next returns to 46. The
// difference of 200 is the height of the sample picture.
void editor_pictures_page::JvNavIconButton1Click() {
  if (JvGroupBox1->height() != 246) {
    JvGroupBox1->setFixedHeight(246);
    JvImage4->show();
  } else {
    JvGroupBox1->setFixedHeight(46);
    JvImage4->hide();
  }
}

}  // namespace kelvbook
