// Numbers of the wizard's dialog templates and of their controls, shared by
// the templates (wizard_templates.rci) and the pages. The end-to-end tests
// and the template check find the controls by these numbers too, so a
// number once given keeps its meaning.
#pragma once

// Templates: the frame, then one page per kind of page.
#define IDD_ZW_FRAME 200
#define IDD_ZW_LANGUAGE 201
#define IDD_ZW_SPLASH 202
#define IDD_ZW_INTRODUCTION 203
#define IDD_ZW_INFORMATION 204
#define IDD_ZW_LICENSE 205
#define IDD_ZW_REGISTRATION_LONG 206
#define IDD_ZW_REGISTRATION_SHORT 207
#define IDD_ZW_FOLDER 208
#define IDD_ZW_PROGRESS 209
#define IDD_ZW_FINISH 210
#define IDD_ZW_FINISH_RESTART 211
#define IDD_ZW_MAINTENANCE 212
#define IDD_ZW_MESSAGE 213

// The frame: Next is IDOK (1) and Cancel IDCANCEL (2), so Enter and Escape
// reach them as in any dialog.
#define IDC_ZW_BACK 3
#define IDC_ZW_HEADING 1100
#define IDC_ZW_TOP_LINE 1101
#define IDC_ZW_BOTTOM_LINE 1102

// The pages.
#define IDC_ZW_TITLE 1200
#define IDC_ZW_BODY 1201
#define IDC_ZW_TEXT 1202
#define IDC_ZW_ACCEPT 1203
#define IDC_ZW_DECLINE 1204
#define IDC_ZW_PRINT 1205
#define IDC_ZW_NAME_LABEL 1206
#define IDC_ZW_NAME 1207
#define IDC_ZW_ORG_LABEL 1208
#define IDC_ZW_ORG 1209
#define IDC_ZW_FOLDER_LABEL 1210
#define IDC_ZW_FOLDER 1211
#define IDC_ZW_BROWSE 1212
#define IDC_ZW_NEEDED 1213
#define IDC_ZW_FREE 1214
#define IDC_ZW_STATUS 1215
#define IDC_ZW_BAR 1216
#define IDC_ZW_FILES 1217
#define IDC_ZW_BYTES 1218
#define IDC_ZW_START 1219
#define IDC_ZW_READ_ME 1220
#define IDC_ZW_RESTART_NOW 1221
#define IDC_ZW_RESTART_LATER 1222
#define IDC_ZW_REPAIR 1223
#define IDC_ZW_UPGRADE 1224
#define IDC_ZW_DOWNGRADE 1225
#define IDC_ZW_REMOVE 1226
#define IDC_ZW_LANGUAGES 1227
#define IDC_ZW_PICTURE 1228

// Where the frame puts its pages, in dialog units of the frame's font: the
// outer pages (language, introduction, finish) right of the side picture,
// the inner ones below the header. The templates of the pages have these
// sizes.
#define ZW_FRAME_W 317
#define ZW_FRAME_H 222
#define ZW_SIDE_W 109
#define ZW_CONTENT_H 193
#define ZW_HEADER_H 36
#define ZW_OUTER_X 118
#define ZW_OUTER_Y 8
#define ZW_OUTER_W 192
#define ZW_OUTER_H 180
#define ZW_INNER_X 14
#define ZW_INNER_Y 44
#define ZW_INNER_W 289
#define ZW_INNER_H 144
// The banner at the header's right end.
#define ZW_BANNER_X 278
#define ZW_BANNER_W 37
