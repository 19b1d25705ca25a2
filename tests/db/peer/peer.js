#!/usr/bin/env node
// The independent peer of the game's encrypted database: the same SQLite3
// Multiple Ciphers, as packaged for Node (better-sqlite3-multiple-ciphers),
// opening files in the legacy AES-128 format of the wxSQLite3 codec.
//
//   CLEAVIX_DB_KEY=... node peer.js dump FILE TABLE...    prints {table: rows}
//   CLEAVIX_DB_KEY=... node peer.js fixture FILE          writes a database
//                                                         and prints its rows
// Rows are printed as JSON arrays in column order; the exit status is 1 when
// the file can't be read with the key.
'use strict';

const Database = require('better-sqlite3-multiple-ciphers');

function open(file) {
  const key = process.env.CLEAVIX_DB_KEY;
  if (!key) {
    console.error('peer: CLEAVIX_DB_KEY is not set');
    process.exit(2);
  }
  const db = new Database(file);
  db.pragma("cipher='aes128cbc'");
  db.pragma('legacy=1');
  db.pragma(`key='${key.replace(/'/g, "''")}'`);
  return db;
}

function dump(db, tables) {
  const out = {};
  for (const table of tables) {
    out[table] = db.prepare(`SELECT * FROM "${table.replace(/"/g, '""')}" ORDER BY id`).raw(true).all();
  }
  return out;
}

// The tables as the game creates them, filled as an earlier
// installation of the game would have left them.
const FIXTURE = {
  gamemaster: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , TWITTER_APP_ID TEXT NOT NULL, FACEBOOK_APP_ID TEXT NOT NULL, ' +
      'reviewStr TEXT NOT NULL, shareStr TEXT NOT NULL, imageInsertStr TEXT NOT NULL, areaAlertStr TEXT NOT NULL, ' +
      'localPushStr1 TEXT NOT NULL, localPushStr2 TEXT NOT NULL, localPushStr3 TEXT NOT NULL, displayAdInterval INTEGER NOT NULL',
    rows: [[1, 'tw-1', 'fb-2', 'ピアのレビュー', 'ピアのシェア', '石を切れ', 'エリア', 'push 1', 'push 2', 'push 3', 4]],
  },
  stage: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , level TEXT NOT NULL, cutLimit INTEGER NOT NULL, ' +
      'crushRate2str INTEGER NOT NULL, crushRate1str INTEGER NOT NULL, mapData TEXT NOT NULL',
    rows: [
      [1, 'easy', 3, 60, 30, '<map version="1.0">' + 'x'.repeat(30000) + '</map>'],
      [2, 'hard', 1, 100, 50, '<map>ステージ "2" \'quoted\'</map>'],
    ],
  },
  physicssetting: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , ' + ['enemyFriction', 'enemyRestitution', 'enemyDensity',
      'enemyLongitudinalMovement', 'enemyCrosswiseMovement', 'floorFriction', 'floorRestitution', 'blockFriction',
      'blockRestitution', 'blockDensity', 'worldSpeed', 'cutEffect'].map((c) => `${c} REAL NOT NULL`).join(', '),
    rows: [[1, 0.35, 0.1, 1, 2.5, 300, 0.8, 0, 0.6, 0.2, 1.5, 1, 12]],
  },
  masterversion: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , version REAL NOT NULL, appWeakReqFlag INTEGER NOT NULL, ' +
      'appStrongReqFlag INTEGER NOT NULL, forceUpdate INTEGER NOT NULL',
    rows: [[1, 1.1, 1, 0, 0]],
  },
  subversion: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , tablename REAL NOT NULL, version REAL NOT NULL',
    rows: [[1, 0, 1], [2, 0, 2], [3, 0, 1], [4, 0, 3], [5, 0, 1]],
  },
  userstate: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , playable INTEGER NOT NULL, cleared INTEGER NOT NULL, ' +
      'highScore INTEGER NOT NULL, area INTEGER NOT NULL',
    rows: Array.from({ length: 12 }, (_, i) => {
      const id = i + 1;
      const cleared = id <= 6 ? 1 : 0;
      return [id, id <= 7 ? 1 : 0, cleared, cleared ? 1 + (id % 3) : 0, Math.floor((id - 1) / 9) + 1];
    }),
  },
  usersetting: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , lastPlayedStage INTEGER NOT NULL, isTutorialFinished INTEGER NOT NULL, ' +
      'isReviewDone INTEGER NOT NULL',
    rows: [[1, 6, 1, 1]],
  },
  gamesetting: {
    schema: 'id INTEGER PRIMARY KEY NOT NULL , isBgmOn INTEGER NOT NULL, isSeOn INTEGER NOT NULL, ' +
      'isNotificationOn INTEGER NOT NULL',
    rows: [[1, 0, 1, 0]],
  },
};

function writeFixture(db) {
  db.transaction(() => {
    for (const [table, { schema, rows }] of Object.entries(FIXTURE)) {
      db.exec(`CREATE TABLE ${table} ( ${schema})`);
      const insert = db.prepare(`INSERT INTO ${table} VALUES (${rows[0].map(() => '?').join(',')})`);
      for (const row of rows) insert.run(row);
    }
  })();
}

function main() {
  const args = process.argv.slice(2);
  const [command, file, ...tables] = args;
  if (!command || !file) {
    console.error('usage: peer.js dump FILE TABLE... | peer.js fixture FILE');
    process.exit(2);
  }
  let db;
  try {
    db = open(file);
    if (command === 'fixture') {
      writeFixture(db);
      tables.push(...Object.keys(FIXTURE));
    } else if (command !== 'dump') {
      throw new Error(`unknown command ${command}`);
    }
    process.stdout.write(JSON.stringify(dump(db, tables)) + '\n');
  } catch (error) {
    console.error(`peer: ${error.code || ''} ${error.message}`);
    process.exit(1);
  } finally {
    if (db) db.close();
  }
}

main();
