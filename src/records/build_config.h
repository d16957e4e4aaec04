// Build settings: identifiers of the store, the ad providers and the game services.
// Each can be set at compile time (-DKW_PACKAGE_ID="..." and so on).
#pragma once

#ifndef KW_PACKAGE_ID
#define KW_PACKAGE_ID "com.kilowatt.idlepower"
#endif
#ifndef KW_STORE_URL_PREFIX
#define KW_STORE_URL_PREFIX "market://details?id="
#endif
#ifndef KW_AD_UNIT_ID
#define KW_AD_UNIT_ID "ca-app-pub-0000000000000000/0000000000"
#endif
#ifndef KW_AD_GAME_ID
#define KW_AD_GAME_ID "0000000"
#endif
#ifndef KW_GPGS_LEADERBOARD
#define KW_GPGS_LEADERBOARD "CgkIkilowatt0lvlbd"
#endif
#ifndef KW_GPGS_ACH_POTATO
#define KW_GPGS_ACH_POTATO "CgkIkilowatt0ach00"
#endif
#ifndef KW_GPGS_ACH_WIND_MILL
#define KW_GPGS_ACH_WIND_MILL "CgkIkilowatt0ach01"
#endif
#ifndef KW_GPGS_ACH_SOLAR
#define KW_GPGS_ACH_SOLAR "CgkIkilowatt0ach02"
#endif
#ifndef KW_GPGS_ACH_BARRAGE
#define KW_GPGS_ACH_BARRAGE "CgkIkilowatt0ach03"
#endif
#ifndef KW_GPGS_ACH_SEAPUMP
#define KW_GPGS_ACH_SEAPUMP "CgkIkilowatt0ach04"
#endif
#ifndef KW_GPGS_ACH_TESLA
#define KW_GPGS_ACH_TESLA "CgkIkilowatt0ach05"
#endif
#ifndef KW_GPGS_ACH_NUCLEAR
#define KW_GPGS_ACH_NUCLEAR "CgkIkilowatt0ach06"
#endif
#ifndef KW_GPGS_ACH_FUSION
#define KW_GPGS_ACH_FUSION "CgkIkilowatt0ach07"
#endif
#ifndef KW_GPGS_ACH_DYSON_HEARTH
#define KW_GPGS_ACH_DYSON_HEARTH "CgkIkilowatt0ach08"
#endif
