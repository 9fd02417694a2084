// resources.h - the identifiers of the resources that are bound into the program.
#ifndef KIV_RESOURCES_H
#define KIV_RESOURCES_H

#include "pm.h"

#define ID_RESOURCE 1  // string 1 (the title), menu 1, its keys, icon 1

// Menu commands.
#define IDM_FILE 100
#define IDM_OPEN 101
#define IDM_ABOUT 102
#define IDM_SAVE 103
#define IDM_NEW 104
#define IDM_INSTRUCTIONS 105
#define IDM_SAVEAS 106
#define IDM_QUIT 107
#define IDM_RELOAD 108
#define IDM_HELP 129
#define IDM_GROUPCONTROL 130
#define IDM_GROUPSUPGRADE 131
#define IDM_GROUPSNOTUPGRADE 132
#define IDM_KIVCONTROL 133
#define IDM_VIEWLOG 134
#define IDM_STATISTICS 135
#define IDM_EDIT 150
#define IDM_COPY 151
#define IDM_SELECTALL 152
#define IDM_SEARCH 140
#define IDM_FIND 141
#define IDM_FINDNEXT 142
#define IDM_FINDPREVIOUS 143
#define IDM_CONFIGURATION 200
#define IDM_CONFIG1 201
#define IDM_CONFIG2 202
#define IDM_CONFIG3 203  // the call classes
#define IDM_CONFIG4 204  // the time tables
#define IDM_CONFIG5 205  // all settings

// Controls that no procedure addresses.
#define IDC_LABEL 1        // labels, titles and the icon, which share the id 1
#define IDC_STATIC 0xFFFF  // the About box's lines

// Dialog 300, the basic configuration: check boxes, spin buttons and their labels.
#define IDD_CONFIG 300
#define IDC_CONFIG_TITLE 310
#define IDC_CONFIG_FRAMED 321  // framed by the painting; no control carries it
#define IDC_ENABLENAMECHECK 314
#define IDC_LOOKINPHONECAN4BADNUMBERS 315
#define IDC_ENABLEBRTHCHECK 316
#define IDC_DEBOTCHPHONENUM 317
#define IDC_TAKECALLSFRMFAX 318
#define IDC_ENABLEPASSCHECK 319
#define IDC_CREDITTIMESPENT 327
#define IDC_LOCKOUTFAILEDUSR 328
#define IDC_DONOTALLOWESCAPE 329  // "Allow Escape"
#define IDC_LOCALTESTING 330      // bound to no field
#define IDC_CALLOUTSIDECNTRY 331
#define IDC_LETLOCALUSERSGODIRECTLY2BBS 332
#define IDC_OKAYTOMAKELONGDISTANCECALLS 333
#define IDC_ALLOWUSERTOOVER_WRITEPHONES 334
#define IDC_DONOTASKIFUSERINTERNATIONAL 335  // "Ask if International"
#define IDC_ASSUMEINTERNATIONALUSER 336
#define IDC_ENABLEAUTOMATICTRANSLATION 337
#define IDC_USEZARVOCHANGEGROUP 421
#define IDC_SIMULATELOCALDIALING 422
#define IDC_ALLOWUSERTOSPECIFYANOTHERPHONE 423
#define IDC_ADDVERIFIEDCOMMENTTOUSERBASE 424
#define IDC_ALLOWMETOCALLVERIFIEDNUMBERS 425
#define IDC_VERIFYALLUSERSNOTINDATABASE 426
#define IDC_DONOTVERIFYUSERSINDATABASE 427
#define IDC_SUPPRESSLOGWHILELOADINGCFG 501
#define IDC_BUILDVERIFIEDDATABASE 502
#define IDC_ENABLEBADAREACODECHECKING 505
#define IDC_ENABLEBADPREFIXCHECKING 506
#define IDC_ENABLEAUTOEXEMPTION 507
#define IDC_ENABLEGROUPCHECKING 508
#define IDC_USETIMETABLESTODETERMINEWHENLDOK 509
#define IDC_FORCEMESSAGETOSYSOP 510
#define IDC_MAXBRTHTRIES 341
#define IDC_MAXDIALOUTTRIES 344
#define IDC_MAXNAMETRIES 345
#define IDC_MAXPASSTRIES 346
#define IDC_LOCKOUT2GROUPNUM 348
#define IDC_VERIFYSECLVLSOF 349
#define IDC_LOGTYPE 350  // addressed by the procedure; no control carries it
#define IDC_CREATEERRORDIALOGS 351
#define IDC_CONFIG_SPARESPIN 353  // addressed by the procedure; no control carries it
#define IDC_LBL_MAXBRTHTRIES 361
#define IDC_LBL_MAXNAMETRIES 363
#define IDC_LBL_MAXDIALOUTTRIES 364
#define IDC_LBL_MAXPASSTRIES 366
#define IDC_LBL_LOCKOUT2GROUPNUM 368
#define IDC_LBL_VERIFYSECLVLSOF 369
#define IDC_LBL_CREATEERRORDIALOGS 371
#define IDC_CONFIG_CANCEL 400
#define IDC_CONFIG_SAVE 500

// Dialog 1101, the extended configuration: twelve text fields and four push buttons.
#define IDD_CONFIG2 1101        // also the id that its painting frames; no control carries it
#define IDD_CONFIG2_FRAME 1102  // the id of its frame window
#define IDC_DATEFORMAT 1155
#define IDC_LOCALSTRING 1156
#define IDC_LONG1STRING 1157
#define IDC_LONG2STRING 1158
#define IDC_INTLSTRING 1159
#define IDC_UNKNOWNSTRING 1160
#define IDC_MAILAREA 1161
#define IDC_SYSOPNODES 1162
#define IDC_ERRORDIALOGSTEXT 1163
#define IDC_COUNTRYCODE 1164
#define IDC_AREACODE 1165
#define IDC_COUNTRY 1166
#define IDC_CONFIG2_TITLE 1159  // the same id as the "International String" field
#define IDC_CONFIG2_SAVE 1126
#define IDC_CONFIG2_HELP 1168
#define IDC_CONFIG2_AUTOMAGIC 1169
#define IDC_CONFIG2_CANCEL 1170

// Dialog 1010, the new configuration file.
#define IDD_NEWFILE 1010         // also the second id that its painting frames
#define IDD_NEWFILE_FRAME 1012   // the id of its frame window
#define IDC_NEWFILE_FRAMED 1001  // framed by the painting; no control carries it
#define IDC_NEWFILE_PATH 1013
#define IDC_NEWFILE_OK 1025
#define IDC_NEWFILE_CANCEL 1026
#define IDC_NEWFILE_HELP 998

// Dialog 10000, the About box.
#define IDD_ABOUT 10000  // also the id of its frame window
#define IDC_ABOUT_TITLE 10001
#define IDC_ABOUT_UPPER 10002  // the area framed around the icon and the title
#define IDC_ABOUT_LOWER 10003  // the area framed around the credit lines
#define IDC_ABOUT_OK 1
#define IDC_ABOUT_MAIL 101

// Dialog 1200, the call classes: the six group tables as a grid of number fields, a column a
// class (Lo, LD, L2, In, Ex, Un) and a row for each of the thirteen numbers.
#define IDD_CALLCLASSES 1200
#define IDC_CALLCLASS_FIRST 1201  // the field of class c and number f: IDC_CALLCLASS_FIRST + 13 * c + f
#define IDC_CALLCLASSES_TITLE 1280
#define IDC_CALLCLASSES_SAVE 1281
#define IDC_CALLCLASSES_CANCEL 1282
#define IDC_CALLCLASSES_HELP 1283

// Dialog 1300, the time tables: two text fields a day, Monday to Sunday.
#define IDD_TIMETABLES 1300
#define IDC_DAYTABLE_FIRST 1301  // the field of day table t (Monday1 = 0 ... Sunday2 = 13)
#define IDC_TIMETABLES_TITLE 1320
#define IDC_TIMETABLES_SAVE 1321
#define IDC_TIMETABLES_CANCEL 1322
#define IDC_TIMETABLES_HELP 1323

// Dialog 1400, all settings: a list of every line of the file, what the selected one means, and
// its editing.
#define IDD_ALLSETTINGS 1400
#define IDC_ALLSETTINGS_FIND 1401
#define IDC_ALLSETTINGS_LIST 1402
#define IDC_ALLSETTINGS_MEANING 1403
#define IDC_ALLSETTINGS_KIND 1404
#define IDC_ALLSETTINGS_EDITEDBY 1405
#define IDC_ALLSETTINGS_EDIT 1406
#define IDC_ALLSETTINGS_SAVE 1407
#define IDC_ALLSETTINGS_CANCEL 1408
#define IDC_ALLSETTINGS_HELP 1409
#define IDC_ALLSETTINGS_TITLE 1410

// Dialog 1500, one setting of the list edited.
#define IDD_EDITSETTING 1500
#define IDC_EDITSETTING_KEY 1501
#define IDC_EDITSETTING_MEANING 1502
#define IDC_EDITSETTING_VALUE 1503
#define IDC_EDITSETTING_OK 1504
#define IDC_EDITSETTING_CANCEL 1505
#define IDC_EDITSETTING_TAKES 1506

// Dialog 1600, the lines of a configuration file that were not taken as they stand.
#define IDD_LOADREPORT 1600
#define IDC_LOADREPORT_HEADING 1601
#define IDC_LOADREPORT_LIST 1602
#define IDC_LOADREPORT_OK 1603

// Dialog 1700, the text to find in the view.
#define IDD_FIND 1700  // also the id of its frame window
#define IDC_FIND_TEXT 1701
#define IDC_FIND_OK 1702
#define IDC_FIND_CANCEL 1703
#define CCHMAXFINDTEXT 255  // the bytes of a text to find in the view

extern const MENUTEMPLATE kivMenu;
extern const ACCELTEMPLATE kivKeys;  // the menu's commands that keys give, as the menu shows them
extern const STRINGTEMPLATE kivTitle;
extern const ICONTEMPLATE kivIcon;
extern const DLGTEMPLATE kivConfigDialog;       // IDD_CONFIG
extern const DLGTEMPLATE kivConfig2Dialog;      // IDD_CONFIG2
extern const DLGTEMPLATE kivNewFileDialog;      // IDD_NEWFILE
extern const DLGTEMPLATE kivAboutDialog;        // IDD_ABOUT
extern const DLGTEMPLATE kivCallClassesDialog;  // IDD_CALLCLASSES
extern const DLGTEMPLATE kivTimeTablesDialog;   // IDD_TIMETABLES
extern const DLGTEMPLATE kivAllSettingsDialog;  // IDD_ALLSETTINGS
extern const DLGTEMPLATE kivEditSettingDialog;  // IDD_EDITSETTING
extern const DLGTEMPLATE kivLoadReportDialog;   // IDD_LOADREPORT
extern const DLGTEMPLATE kivFindDialog;         // IDD_FIND

#endif
